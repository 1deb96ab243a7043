#include "platform/storage/XattrCalls.h"

#include <sys/xattr.h>

#include <algorithm>
#include <cerrno>

#include "platform/storage/StorageCounters.h"

namespace xattr_calls {

namespace {

// Most values and name lists fit; larger ones cost a size query and a retry.
constexpr size_t kFirstBufferSize = 4096;
// Sizes can change between the size query and the read; give up after this.
constexpr int kMaxAttempts = 8;

status_t StatusOfLastCall() {
  int error = errno;
  if (error == ENODATA) return B_ENTRY_NOT_FOUND;
  if (error == ENOTSUP) return B_NOT_SUPPORTED;
  return StatusFromErrno(error);
}

ssize_t ListCall(NodeHandle node, char* buffer, size_t size) {
  TheStorageCounters().listings++;
  return node.fd >= 0 ? flistxattr(node.fd, buffer, size) : llistxattr(node.path, buffer, size);
}

ssize_t GetCall(NodeHandle node, const char* name, void* buffer, size_t size) {
  TheStorageCounters().reads++;
  return node.fd >= 0 ? fgetxattr(node.fd, name, buffer, size)
                      : lgetxattr(node.path, name, buffer, size);
}

// Fills *out with everything call(buffer, size) returns, growing the buffer
// while the call answers ERANGE.
template <typename Call>
status_t ReadWhole(Call call, std::string* out) {
  // Most values fit the first try: read them on the stack and copy only
  // their bytes, instead of clearing a fresh heap buffer for every read.
  char first[kFirstBufferSize];
  ssize_t length = call(first, sizeof first);
  if (length >= 0) {
    out->assign(first, static_cast<size_t>(length));
    return B_OK;
  }
  if (errno != ERANGE) return StatusOfLastCall();
  std::string buffer;
  for (int attempt = 1; attempt < kMaxAttempts; attempt++) {
    ssize_t needed = call(nullptr, 0);
    if (needed < 0) return StatusOfLastCall();
    const size_t tried = std::max(buffer.size(), sizeof first);
    size_t next = static_cast<size_t>(needed);
    if (next <= tried) next = tried * 2;
    buffer.assign(next, '\0');
    length = call(buffer.data(), buffer.size());
    if (length >= 0) {
      buffer.resize(static_cast<size_t>(length));
      *out = std::move(buffer);
      return B_OK;
    }
    if (errno != ERANGE) return StatusOfLastCall();
  }
  return B_BUSY;
}

}  // namespace

status_t List(NodeHandle node, std::vector<std::string>* names) {
  std::string packed;
  status_t status = ReadWhole(
      [&](char* buffer, size_t size) { return ListCall(node, buffer, size); }, &packed);
  if (status != B_OK) return status;
  names->clear();
  size_t start = 0;
  while (start < packed.size()) {
    size_t end = packed.find('\0', start);
    if (end == std::string::npos) end = packed.size();
    if (end > start) names->emplace_back(packed, start, end - start);
    start = end + 1;
  }
  return B_OK;
}

status_t Get(NodeHandle node, const char* name, std::string* value) {
  return ReadWhole(
      [&](char* buffer, size_t size) { return GetCall(node, name, buffer, size); }, value);
}

status_t GetSize(NodeHandle node, const char* name, size_t* size) {
  ssize_t length = GetCall(node, name, nullptr, 0);
  if (length < 0) return StatusOfLastCall();
  *size = static_cast<size_t>(length);
  return B_OK;
}

status_t Set(NodeHandle node, const char* name, std::string_view value) {
  TheStorageCounters().writes++;
  int result = node.fd >= 0 ? fsetxattr(node.fd, name, value.data(), value.size(), 0)
                            : lsetxattr(node.path, name, value.data(), value.size(), 0);
  return result == 0 ? B_OK : StatusOfLastCall();
}

status_t Remove(NodeHandle node, const char* name) {
  TheStorageCounters().writes++;
  int result = node.fd >= 0 ? fremovexattr(node.fd, name) : lremovexattr(node.path, name);
  return result == 0 ? B_OK : StatusOfLastCall();
}

}  // namespace xattr_calls
