// StorageCalls: the file-system calls beneath the storage kit, behind one
// narrow interface, so that a test can make any of them fail as a device, a
// full disk or another user's rights would.
//
// Each call means what the Linux call of the same name does and returns what
// that returns on success, or the negated errno on failure; errno itself is
// left alone. A node's xattr calls take its descriptor when it has one, or
// else its path, reached without following a link. Every file-system call
// of BEntry, BDirectory, BNode and BFile goes through TheStorageCalls(); the
// kit counts its calls (StorageCounters.h) before they reach it.
//
// Implementations must be thread-safe: the kit calls from any thread.
// InstallStorageCalls swaps the calls atomically, but a test should install
// its own before the threads that use the kit start, and remove them after
// those threads have ended; the installed object is not owned.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>

struct statfs;

struct StorageNode {
  int fd;            // used when >= 0
  const char* path;  // used otherwise
};

class StorageCalls {
 public:
  virtual ~StorageCalls() = default;

  virtual int Open(const char* path, int flags, mode_t mode) = 0;
  virtual int Close(int fd) = 0;
  virtual ssize_t Read(int fd, void* buffer, size_t size) = 0;
  virtual ssize_t Write(int fd, const void* buffer, size_t size) = 0;
  virtual int Sync(int fd) = 0;
  // fcntl(F_SETFL) without O_NONBLOCK.
  virtual int MakeBlocking(int fd) = 0;
  // stat when followLink, else lstat.
  virtual int Stat(const char* path, bool followLink, struct stat* info) = 0;
  virtual int StatOpen(int fd, struct stat* info) = 0;
  // fstatfs, or statfs of the path; by default the system's own call, for
  // calls that fault elsewhere.
  virtual int StatFileSystem(StorageNode node, struct statfs* info);
  virtual ssize_t ReadLink(const char* path, char* buffer, size_t size) = 0;
  // getdents64: a batch of the open folder's entries.
  virtual ssize_t ReadFolder(int fd, void* buffer, size_t size) = 0;

  virtual ssize_t ListXattrs(StorageNode node, char* buffer, size_t size) = 0;
  // A null buffer with size 0 asks for the value's size.
  virtual ssize_t GetXattr(StorageNode node, const char* name, void* buffer, size_t size) = 0;
  virtual int SetXattr(StorageNode node, const char* name, const void* value, size_t size) = 0;
  virtual int RemoveXattr(StorageNode node, const char* name) = 0;

  // rename, replacing what is at to.
  virtual int Rename(const char* from, const char* to) = 0;
  virtual int Unlink(const char* path) = 0;
  // fchmod and fchown (-1 keeps that id).
  virtual int ChangeMode(int fd, mode_t mode) = 0;
  virtual int ChangeOwner(int fd, uid_t owner, gid_t group) = 0;
};

// The calls of the operating system.
StorageCalls& RealStorageCalls();
// The calls the kit makes: the real ones unless others are installed.
StorageCalls& TheStorageCalls();
// Makes calls the kit's calls (null: the real ones again); returns what was
// installed before (null for the real ones).
StorageCalls* InstallStorageCalls(StorageCalls* calls);
