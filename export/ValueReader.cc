#include "export/ValueReader.h"

#include <algorithm>
#include <cstring>

bool ValueReader::Read(const BNode& node, const char* name, bool whole) {
  attr_info info;
  if (node.GetAttrInfo(name, &info) != B_OK) return false;
  fType = info.type;
  ssize_t read = 0;
  if (whole) {
    fWhole.resize(info.size > 0 ? static_cast<size_t>(info.size) : 0);
    if (!fWhole.empty()) read = node.ReadAttr(name, info.type, 0, fWhole.data(), fWhole.size());
    fData = fWhole.data();
  } else {
    const size_t length = ValueReadLength(info.type);
    if (length > 0) read = node.ReadAttr(name, info.type, 0, fBuffer, length);
    fData = fBuffer;
  }
  fSize = read > 0 ? static_cast<size_t>(read) : 0;
  return true;
}

void ValueReader::Take(type_code type, std::string_view bytes, bool whole) {
  fType = type;
  if (whole) {
    fWhole.assign(bytes);
    fData = fWhole.data();
    fSize = fWhole.size();
    return;
  }
  fSize = std::min(bytes.size(), ValueReadLength(type));
  std::memcpy(fBuffer, bytes.data(), fSize);
  fData = fBuffer;
}
