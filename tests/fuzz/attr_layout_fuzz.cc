// The "user.haiku." layout of typed attributes: the codec on its own, and
// the storage kit reading one xattr of any name and value from a real file.
//
// Codec: a name that decodes encodes back to the same xattr name, a name of
// 1 to 255 bytes survives encoding and decoding, a value splits into its
// type code and bytes and joins back. Storage: the xattr shows as exactly
// one attribute, the typed one when it is well formed, otherwise a plain
// 'XATR' attribute under its full name, and its value reads back whole.

#include <sys/xattr.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "platform/storage/AttrLayout.h"
#include "platform/storage/BNode.h"
#include "platform/support/TypeConstants.h"
#include "tests/fuzz/FuzzCheck.h"
#include "tests/fuzz/FuzzInput.h"
#include "tests/fuzz/FuzzScratch.h"

namespace {

std::string gFile;  // a file of the fuzzer's own, back to its first xattrs between inputs
std::set<std::string> gFirstNames;  // what the file system put there (security labels)

void CheckCodec(std::string_view bytes) {
  if (std::optional<std::string> name = attr_layout::TypedNameFrom(bytes)) {
    Check(!name->empty() && name->size() <= attr_layout::kMaxNameLength,
          "a decoded name has 1 to 255 bytes");
    Check(attr_layout::XattrNameFor(*name) == bytes, "a decoded name encodes back");
  }
  const std::string encoded = attr_layout::XattrNameFor(bytes);
  const std::optional<std::string> decoded = attr_layout::TypedNameFrom(encoded);
  const bool fits = !bytes.empty() && bytes.size() <= attr_layout::kMaxNameLength;
  Check(decoded.has_value() == fits, "exactly the names of 1 to 255 bytes decode");
  if (decoded) Check(*decoded == bytes, "an encoded name decodes back");

  const std::optional<attr_layout::TypedValue> value = attr_layout::SplitTypedValue(bytes);
  Check(value.has_value() == (bytes.size() >= attr_layout::kTypeCodeSize),
        "exactly the values with a type code split");
  if (value) {
    Check(attr_layout::JoinTypedValue(value->type, value->bytes) == bytes,
          "a split value joins back");
  }
}

struct Expected {
  std::string name;
  type_code type;
  std::string_view bytes;
};

Expected ExpectedAttribute(const std::string& xattr, std::string_view raw) {
  std::optional<std::string> typedName = attr_layout::TypedNameFrom(xattr);
  std::optional<attr_layout::TypedValue> value = attr_layout::SplitTypedValue(raw);
  if (typedName && value) return {*typedName, value->type, value->bytes};
  return {xattr, B_XATTR_TYPE, raw};
}

void CheckStorage(FuzzInput& input) {
  std::string xattr = (input.Byte() & 1) ? "user.haiku." : "user.";
  std::string_view tail = input.Text(250);
  xattr.append(tail.substr(0, tail.find('\0')));  // the call takes a C string
  const std::string_view raw = input.Rest();
  if (setxattr(gFile.c_str(), xattr.c_str(), raw.data(), raw.size(), 0) != 0) return;

  const Expected expected = ExpectedAttribute(xattr, raw);
  BNode node(gFile.c_str());
  Check(node.InitCheck() == B_OK, "the file opens as a node");
  char name[B_ATTR_NAME_LENGTH];
  int listed = 0;
  while (node.GetNextAttrName(name) == B_OK) {
    if (gFirstNames.count(name) != 0) continue;
    Check(expected.name == name, "the xattr lists under the expected name");
    listed++;
  }
  Check(listed == 1, "the xattr lists exactly once");

  attr_info info;
  Check(node.GetAttrInfo(expected.name.c_str(), &info) == B_OK, "the listed name is found");
  Check(info.type == expected.type, "the attribute has the expected type");
  Check(info.size == static_cast<off_t>(expected.bytes.size()), "the attribute has its size");
  // One byte more than the value, so a read past its end would show.
  std::string buffer(expected.bytes.size() + 1, '\x5A');
  const ssize_t read = node.ReadAttr(expected.name.c_str(), info.type, 0, buffer.data(),
                                     buffer.size());
  Check(read == static_cast<ssize_t>(expected.bytes.size()), "the whole value is read");
  Check(std::string_view(buffer).substr(0, expected.bytes.size()) == expected.bytes &&
            buffer.back() == '\x5A',
        "the value reads back as written, and nothing more");

  Check(removexattr(gFile.c_str(), xattr.c_str()) == 0, "the xattr is removed again");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  gFile = ScratchFolder(std::filesystem::temp_directory_path(), "tbt-fuzz-attr") + "/node";
  std::ofstream(gFile).flush();
  BNode node(gFile.c_str());
  char name[B_ATTR_NAME_LENGTH];
  while (node.GetNextAttrName(name) == B_OK) gFirstNames.insert(name);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CheckCodec(std::string_view(reinterpret_cast<const char*>(data), size));
  FuzzInput input(data, size);
  CheckStorage(input);
  return 0;
}
