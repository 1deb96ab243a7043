#include "platform/storage/BFile.h"

#include <fcntl.h>

#include "platform/storage/HostPath.h"
#include "platform/storage/StorageCalls.h"
#include "platform/storage/StorageCounters.h"

namespace {

int OpenFlagsFor(uint32 openMode) {
  int flags = O_CLOEXEC;
  switch (openMode & B_ACCESS_MODE_MASK) {
    case B_WRITE_ONLY:
      flags |= O_WRONLY;
      break;
    case B_READ_WRITE:
      flags |= O_RDWR;
      break;
    default:
      flags |= O_RDONLY;
      break;
  }
  if (openMode & B_CREATE_FILE) flags |= O_CREAT;
  if (openMode & B_ERASE_FILE) flags |= O_TRUNC;
  if (openMode & B_FAIL_IF_EXISTS) flags |= O_CREAT | O_EXCL;
  if (openMode & B_OPEN_AT_END) flags |= O_APPEND;
  return flags;
}

}  // namespace

BFile::BFile(const char* path, uint32 openMode) { SetTo(path, openMode); }

BFile::BFile(const entry_ref* ref, uint32 openMode) { SetTo(ref, openMode); }

BFile::~BFile() { Close(); }

status_t BFile::SetTo(const char* path, uint32 openMode) {
  Unset();
  if (path == nullptr || path[0] == '\0') {
    SetStatus(B_BAD_VALUE);
    return B_BAD_VALUE;
  }
  std::string hostPath = HostPathFor(path);
  // Opening without blocking keeps a FIFO without a partner from hanging the
  // caller; the descriptor blocks as usual once open.
  TheStorageCounters().opens++;
  int fd = TheStorageCalls().Open(hostPath.c_str(), OpenFlagsFor(openMode) | O_NONBLOCK, 0666);
  if (fd < 0) {
    status_t status = StatusFromErrno(-fd);
    SetStatus(status);
    return status;
  }
  TheStorageCalls().MakeBlocking(fd);
  AdoptDescriptor(fd, std::move(hostPath));
  return B_OK;
}

status_t BFile::SetTo(const entry_ref* ref, uint32 openMode) {
  if (ref == nullptr) {
    Unset();
    SetStatus(B_BAD_VALUE);
    return B_BAD_VALUE;
  }
  return SetTo(ref->Path(), openMode);
}

status_t BFile::Close() {
  status_t status = CloseDescriptor();
  Unset();
  return status;
}

ssize_t BFile::Write(const void* buffer, size_t size) {
  if (InitCheck() != B_OK) return InitCheck();
  if (buffer == nullptr && size > 0) return B_BAD_VALUE;
  const char* bytes = static_cast<const char*>(buffer);
  size_t written = 0;
  while (written < size) {
    ssize_t count = TheStorageCalls().Write(Descriptor(), bytes + written, size - written);
    if (count < 0) {
      if (count == -EINTR) continue;
      return StatusFromErrno(static_cast<int>(-count));
    }
    if (count == 0) return B_IO_ERROR;
    written += static_cast<size_t>(count);
  }
  return static_cast<ssize_t>(written);
}

ssize_t BFile::Read(void* buffer, size_t size) {
  if (InitCheck() != B_OK) return InitCheck();
  if (buffer == nullptr && size > 0) return B_BAD_VALUE;
  char* bytes = static_cast<char*>(buffer);
  size_t done = 0;
  while (done < size) {
    ssize_t count = TheStorageCalls().Read(Descriptor(), bytes + done, size - done);
    if (count < 0) {
      if (count == -EINTR) continue;
      if (done > 0) break;
      return StatusFromErrno(static_cast<int>(-count));
    }
    if (count == 0) break;
    done += static_cast<size_t>(count);
  }
  return static_cast<ssize_t>(done);
}
