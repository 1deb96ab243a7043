/*
 * Fetches one attribute's type and bytes, either up to the type's display length into a fixed
 * buffer or whole into a string, and points fData at whichever was filled. Read does this from a
 * node, Take from bytes already in memory, and both leave the same three fields for the accessors.
 */
#include "export/ValueReader.h"

#include <algorithm>
#include <cstring>

#include "platform/storage/StorageDefs.h"

namespace {

// Whether a failed read means more than that the file lacks the attribute
// (or its file system keeps none).
bool IsReadProblem(status_t status) {
  return status != B_OK && status != B_ENTRY_NOT_FOUND && status != B_NOT_SUPPORTED;
}

}  // namespace

bool ValueReader::Read(const BNode& node, const char* name, bool whole, status_t* problem) {
  attr_info info;
  const status_t infoStatus = node.GetAttrInfo(name, &info);
  // On this return the type and bytes of the previous value stay in place.
  if (infoStatus != B_OK) {
    if (problem != nullptr && IsReadProblem(infoStatus)) *problem = infoStatus;
    return false;
  }
  fType = info.type;
  ssize_t read = 0;
  if (whole) {
    // A size of zero or less empties the string, so no read is tried and fSize ends at 0.
    fWhole.resize(info.size > 0 ? static_cast<size_t>(info.size) : 0);
    if (!fWhole.empty()) read = node.ReadAttr(name, info.type, 0, fWhole.data(), fWhole.size());
    fData = fWhole.data();
  } else {
    const size_t length = ValueReadLength(info.type);
    if (length > 0) read = node.ReadAttr(name, info.type, 0, fBuffer, length);
    fData = fBuffer;
  }
  if (read < 0 && problem != nullptr && IsReadProblem(static_cast<status_t>(read))) {
    *problem = static_cast<status_t>(read);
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
