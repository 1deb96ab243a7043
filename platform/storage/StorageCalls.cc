/*
 * Passes each storage call to the matching Linux call and turns a failure into a negated errno.
 * One atomic pointer decides which object the kit reaches: TheStorageCalls returns the installed
 * one, or the system's when the pointer is null. InstallStorageCalls swaps that pointer and hands
 * back the old value, so that the caller can restore it later.
 */
#include "platform/storage/StorageCalls.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/vfs.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cerrno>

namespace {

// What a system call returned, as the interface returns it.
template <typename Result>
Result Outcome(Result result) {
  // The system call runs as this function's argument, so nothing comes between it and the reading
  // of errno. An open that returns -1 with ENOENT (2) comes out as -2.
  return result < 0 ? static_cast<Result>(-errno) : result;
}

class SystemCalls : public StorageCalls {
 public:
  int Open(const char* path, int flags, mode_t mode) override {
    return Outcome(open(path, flags, mode));
  }
  int Close(int fd) override { return Outcome(close(fd)); }
  ssize_t Read(int fd, void* buffer, size_t size) override {
    return Outcome(read(fd, buffer, size));
  }
  ssize_t Write(int fd, const void* buffer, size_t size) override {
    return Outcome(write(fd, buffer, size));
  }
  int Sync(int fd) override { return Outcome(fsync(fd)); }
  int MakeBlocking(int fd) override {
    // F_SETFL replaces the whole set of status flags, so the present ones are read first;
    // otherwise O_APPEND, for example, would be lost.
    const int flags = fcntl(fd, F_GETFL);
    if (flags < 0) return -errno;
    return Outcome(fcntl(fd, F_SETFL, flags & ~O_NONBLOCK));
  }
  int Stat(const char* path, bool followLink, struct stat* info) override {
    return Outcome(followLink ? stat(path, info) : lstat(path, info));
  }
  int StatOpen(int fd, struct stat* info) override { return Outcome(fstat(fd, info)); }
  int StatFileSystem(StorageNode node, struct statfs* info) override {
    // Unlike the l* calls below, statfs follows a link in the path.
    return Outcome(node.fd >= 0 ? fstatfs(node.fd, info) : statfs(node.path, info));
  }
  ssize_t ReadLink(const char* path, char* buffer, size_t size) override {
    return Outcome(readlink(path, buffer, size));
  }
  ssize_t ReadFolder(int fd, void* buffer, size_t size) override {
    return Outcome(getdents64(fd, buffer, size));
  }
  ssize_t ListXattrs(StorageNode node, char* buffer, size_t size) override {
    return Outcome(node.fd >= 0 ? flistxattr(node.fd, buffer, size)
                                : llistxattr(node.path, buffer, size));
  }
  ssize_t GetXattr(StorageNode node, const char* name, void* buffer, size_t size) override {
    return Outcome(node.fd >= 0 ? fgetxattr(node.fd, name, buffer, size)
                                : lgetxattr(node.path, name, buffer, size));
  }
  int SetXattr(StorageNode node, const char* name, const void* value, size_t size) override {
    // Flags of 0 create the xattr or replace it, whichever is needed.
    return Outcome(node.fd >= 0 ? fsetxattr(node.fd, name, value, size, 0)
                                : lsetxattr(node.path, name, value, size, 0));
  }
  int RemoveXattr(StorageNode node, const char* name) override {
    return Outcome(node.fd >= 0 ? fremovexattr(node.fd, name) : lremovexattr(node.path, name));
  }
  int Rename(const char* from, const char* to) override { return Outcome(rename(from, to)); }
  int Unlink(const char* path) override { return Outcome(unlink(path)); }
  int ChangeMode(int fd, mode_t mode) override { return Outcome(fchmod(fd, mode)); }
  int ChangeOwner(int fd, uid_t owner, gid_t group) override {
    return Outcome(fchown(fd, owner, group));
  }
};

std::atomic<StorageCalls*> gInstalled{nullptr};

}  // namespace

// Serves implementations that do not override it. SystemCalls must keep its own override, or this
// would call itself without end.
int StorageCalls::StatFileSystem(StorageNode node, struct statfs* info) {
  return RealStorageCalls().StatFileSystem(node, info);
}

StorageCalls& RealStorageCalls() {
  // Built once, even when threads race here, and never deleted, so it still works while static
  // objects are destroyed at exit.
  static SystemCalls* calls = new SystemCalls();
  return *calls;
}

StorageCalls& TheStorageCalls() {
  // Loaded once, so the null test and the use see the same pointer. Acquire pairs with the
  // exchange below: what the installing thread wrote before the swap is visible here.
  StorageCalls* installed = gInstalled.load(std::memory_order_acquire);
  return installed != nullptr ? *installed : RealStorageCalls();
}

StorageCalls* InstallStorageCalls(StorageCalls* calls) {
  return gInstalled.exchange(calls, std::memory_order_acq_rel);
}
