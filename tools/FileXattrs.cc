/*
 * Takes a snapshot of a file's extended attributes and answers lookups from it, while writes go
 * straight to the file. Load fills fRaw, and Find and Raw read only that map, so they find nothing
 * until Load has run. Put leaves the map alone, so Raw keeps giving the values from before a write
 * until the next Load.
 */
#include "tools/FileXattrs.h"

#include <sys/xattr.h>

#include <cerrno>
#include <vector>

#include "platform/storage/AttrLayout.h"
#include "platform/support/TypeConstants.h"

namespace {

// Must run before any other call that may change errno.
status_t ErrnoStatus() { return -errno; }

}  // namespace

bool HasXattrNamespace(std::string_view name) {
  for (std::string_view space : {"user.", "trusted.", "security.", "system."}) {
    if (name.starts_with(space)) return true;
  }
  return false;
}

status_t FileXattrs::Load(const std::string& path) {
  fRaw.clear();
  std::string names;
  // The first call only asks for the size. If the list grows before the second, that one fails
  // with ERANGE and both are repeated; if it shrinks, the resize to got drops the surplus.
  for (;;) {
    const ssize_t size = llistxattr(path.c_str(), nullptr, 0);
    // A file system without xattrs counts as a file that has none.
    if (size < 0) return errno == ENOTSUP ? B_OK : ErrnoStatus();
    names.resize(static_cast<size_t>(size));
    const ssize_t got = llistxattr(path.c_str(), names.data(), names.size());
    if (got < 0 && errno == ERANGE) continue;
    if (got < 0) return ErrnoStatus();
    names.resize(static_cast<size_t>(got));
    break;
  }
  // The names lie back to back, each ended by a NUL: "user.a\0user.b\0" gives starts 0 and 7, and
  // 14 ends the loop.
  for (size_t start = 0; start < names.size();) {
    const size_t end = names.find('\0', start);
    const std::string name = names.substr(start, end - start);
    start = end == std::string::npos ? names.size() : end + 1;
    if (name.empty()) continue;
    std::string value;
    for (;;) {
      const ssize_t size = lgetxattr(path.c_str(), name.c_str(), nullptr, 0);
      if (size < 0 && errno == ENODATA) break;  // removed meanwhile
      if (size < 0) return ErrnoStatus();
      value.resize(static_cast<size_t>(size));
      const ssize_t got = lgetxattr(path.c_str(), name.c_str(), value.data(), value.size());
      if (got < 0 && errno == ERANGE) continue;
      if (got < 0) return ErrnoStatus();
      value.resize(static_cast<size_t>(got));
      fRaw[name] = std::move(value);
      break;
    }
  }
  return B_OK;
}

std::optional<FoundAttribute> FileXattrs::Find(std::string_view attributeName) const {
  const std::string typedName = attr_layout::XattrNameFor(attributeName);
  if (auto raw = fRaw.find(typedName); raw != fRaw.end()) {
    // A value that does not split into type and bytes is passed over, and the plain lookup below
    // still gets its turn.
    if (auto value = attr_layout::SplitTypedValue(raw->second)) {
      return FoundAttribute{typedName, value->type, std::string(value->bytes)};
    }
  }
  if (HasXattrNamespace(attributeName)) {
    if (auto raw = fRaw.find(std::string(attributeName)); raw != fRaw.end()) {
      return FoundAttribute{raw->first, B_XATTR_TYPE, raw->second};
    }
  }
  return std::nullopt;
}

std::optional<std::string> FileXattrs::Raw(const std::string& xattrName) const {
  auto raw = fRaw.find(xattrName);
  if (raw == fRaw.end()) return std::nullopt;
  return raw->second;
}

std::string FileXattrs::XattrNameFor(std::string_view attributeName, type_code type) {
  if (type == B_XATTR_TYPE) return std::string(attributeName);
  return attr_layout::XattrNameFor(attributeName);
}

std::string FileXattrs::RawValueFor(type_code type, std::string_view bytes) {
  if (type == B_XATTR_TYPE) return std::string(bytes);
  return attr_layout::JoinTypedValue(type, bytes);
}

status_t FileXattrs::Put(const std::string& path, const std::string& xattrName,
                         const std::optional<std::string>& raw) {
  const int result = raw ? lsetxattr(path.c_str(), xattrName.c_str(), raw->data(), raw->size(), 0)
                         : lremovexattr(path.c_str(), xattrName.c_str());
  // Removing an xattr that is already gone counts as done.
  if (result != 0 && !(errno == ENODATA && !raw)) return ErrnoStatus();
  return B_OK;
}
