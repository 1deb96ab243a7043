#include "platform/storage/XattrCalls.h"

#include <algorithm>
#include <cerrno>

#include "platform/storage/StorageCounters.h"

namespace xattr_calls {

namespace {

// Most values and name lists fit; larger ones cost a size query and a retry.
constexpr size_t kFirstBufferSize = 4096;
// Sizes can change between the size query and the read; give up after this.
constexpr int kMaxAttempts = 8;

// The status for a call's negated errno.
status_t StatusOf(ssize_t failure) {
  const int error = static_cast<int>(-failure);
  if (error == ENODATA) return B_ENTRY_NOT_FOUND;
  if (error == ENOTSUP) return B_NOT_SUPPORTED;
  return StatusFromErrno(error);
}

ssize_t ListCall(NodeHandle node, char* buffer, size_t size) {
  TheStorageCounters().listings++;
  return TheStorageCalls().ListXattrs(node, buffer, size);
}

ssize_t GetCall(NodeHandle node, const char* name, void* buffer, size_t size) {
  TheStorageCounters().reads++;
  return TheStorageCalls().GetXattr(node, name, buffer, size);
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
  if (length != -ERANGE) return StatusOf(length);
  std::string buffer;
  for (int attempt = 1; attempt < kMaxAttempts; attempt++) {
    ssize_t needed = call(nullptr, 0);
    if (needed < 0) return StatusOf(needed);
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
    if (length != -ERANGE) return StatusOf(length);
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
  if (length < 0) return StatusOf(length);
  *size = static_cast<size_t>(length);
  return B_OK;
}

status_t Set(NodeHandle node, const char* name, std::string_view value) {
  TheStorageCounters().writes++;
  int result = TheStorageCalls().SetXattr(node, name, value.data(), value.size());
  return result == 0 ? B_OK : StatusOf(result);
}

status_t Remove(NodeHandle node, const char* name) {
  TheStorageCounters().writes++;
  int result = TheStorageCalls().RemoveXattr(node, name);
  return result == 0 ? B_OK : StatusOf(result);
}

}  // namespace xattr_calls
