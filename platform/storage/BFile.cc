#include "platform/storage/BFile.h"

#include <fcntl.h>
#include <sys/stat.h>

#include "platform/storage/HostPath.h"
#include "platform/storage/StorageCalls.h"
#include "platform/storage/StorageCounters.h"

namespace {

int OpenFlagsFor(uint32 openMode) {
  // A terminal opened as a file never becomes the controlling one.
  int flags = O_CLOEXEC | O_NOCTTY;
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

// A file holds what is written to it: a regular file does, and so does a
// character device (/dev/null takes everything, a terminal shows it). A
// FIFO or socket passes bytes on to whoever happens to read, or blocks; a
// folder or a disk device is no file to write a table onto.
status_t KindStatus(mode_t mode) {
  if (S_ISREG(mode) || S_ISCHR(mode)) return B_OK;
  if (S_ISDIR(mode)) return B_IS_A_DIRECTORY;
  // What Linux itself answers for a socket, or a FIFO nobody reads.
  return StatusFromErrno(ENXIO);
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
  StorageCalls& calls = TheStorageCalls();
  // What is at the path is looked at before it is opened, so that a FIFO's
  // reader never sees an open and a close; what is opened is looked at
  // again, in case it was replaced in between. Anything the first look
  // cannot see (nothing there yet, a folder on the way that cannot be
  // searched) is left to the open to report.
  struct stat info;
  TheStorageCounters().stats++;
  if (calls.Stat(hostPath.c_str(), true, &info) == 0 && KindStatus(info.st_mode) != B_OK) {
    SetStatus(KindStatus(info.st_mode));
    return InitCheck();
  }
  // Opening without blocking keeps a FIFO put in the file's place from
  // hanging the caller; the descriptor blocks as usual once open.
  TheStorageCounters().opens++;
  int fd = calls.Open(hostPath.c_str(), OpenFlagsFor(openMode) | O_NONBLOCK, 0666);
  if (fd < 0) {
    SetStatus(StatusFromErrno(-fd));
    return InitCheck();
  }
  TheStorageCounters().stats++;
  const int statResult = calls.StatOpen(fd, &info);
  const status_t kind = statResult == 0 ? KindStatus(info.st_mode) : StatusFromErrno(-statResult);
  if (kind != B_OK) {
    TheStorageCounters().closes++;
    calls.Close(fd);
    SetStatus(kind);
    return kind;
  }
  calls.MakeBlocking(fd);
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
