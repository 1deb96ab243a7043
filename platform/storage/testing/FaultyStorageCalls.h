// FaultyStorageCalls: the real storage calls, except for the faults a test
// asks for, so that a disk error, a full disk, a file system without xattrs
// or another user's rights can be met as an ordinary user, on any file
// system. For tests only.
//
// While it lives it is the storage kit's calls (InstallStorageCalls); the
// one it replaced comes back when it is destroyed. Make it before the
// threads that use the kit start and let it go after they have ended.
//
// A fault names one call, the errno it fails with, and optionally the host
// path and the xattr name it is about (empty: any). It lets `skip` matching
// calls pass first, then fails once or every time. A failing call does
// nothing, except Close, which releases the descriptor all the same (as
// Linux does). A call on a descriptor is about the path it was opened with
// through these calls. kXattrSize is a size query (a null buffer of size 0),
// kGetXattr every other GetXattr.
//
// A changing value stands in for one xattr's value, as if someone rewrote it
// between the calls: each size query answers the size of the value at hand
// and then moves on to the next value given (staying at the last); every
// read sees the value at hand. Listings still come from the file system, so
// the xattr itself must exist for them to name it. A node with a changing
// value shows a later change time at each stat, as a node being rewritten
// does.
//
// Thread-safe.
#pragma once

#include <cerrno>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "platform/storage/StorageCalls.h"

class FaultyStorageCalls : public StorageCalls {
 public:
  enum class Call {
    kOpen,
    kClose,
    kRead,
    kWrite,
    kSync,
    kStat,  // Stat and StatOpen
    kReadLink,
    kReadFolder,
    kListXattrs,
    kXattrSize,
    kGetXattr,
    kSetXattr,
    kRemoveXattr,
    kRename,  // about the path renamed from
    kUnlink,
    kChangeMode,
    kChangeOwner,
  };

  struct Fault {
    Call call = Call::kOpen;
    int error = EIO;      // the errno the call fails with
    std::string path{};   // the host path; empty for any
    std::string name{};   // the xattr name; empty for any
    bool once = false;
    int skip = 0;      // matching calls that pass before the first failure
  };

  FaultyStorageCalls();
  ~FaultyStorageCalls() override;
  FaultyStorageCalls(const FaultyStorageCalls&) = delete;
  FaultyStorageCalls& operator=(const FaultyStorageCalls&) = delete;

  void Fail(Fault fault);
  void ChangeValue(const std::string& path, const std::string& name,
                   std::vector<std::string> values);
  // How many calls have failed by a fault so far.
  int FailuresMade() const;

  int Open(const char* path, int flags, mode_t mode) override;
  int Close(int fd) override;
  ssize_t Read(int fd, void* buffer, size_t size) override;
  ssize_t Write(int fd, const void* buffer, size_t size) override;
  int Sync(int fd) override;
  int MakeBlocking(int fd) override;
  int Stat(const char* path, bool followLink, struct stat* info) override;
  int StatOpen(int fd, struct stat* info) override;
  ssize_t ReadLink(const char* path, char* buffer, size_t size) override;
  ssize_t ReadFolder(int fd, void* buffer, size_t size) override;
  ssize_t ListXattrs(StorageNode node, char* buffer, size_t size) override;
  ssize_t GetXattr(StorageNode node, const char* name, void* buffer, size_t size) override;
  int SetXattr(StorageNode node, const char* name, const void* value, size_t size) override;
  int RemoveXattr(StorageNode node, const char* name) override;
  int Rename(const char* from, const char* to) override;
  int Unlink(const char* path) override;
  int ChangeMode(int fd, mode_t mode) override;
  int ChangeOwner(int fd, uid_t owner, gid_t group) override;

 private:
  struct ArmedFault {
    Fault fault;
    int matched = 0;  // matching calls so far
    bool spent = false;
  };
  struct ChangingValue {
    std::vector<std::string> values;
    size_t at = 0;
  };

  // The negated errno a call fails with, or 0 when it goes through.
  int FaultFor(Call call, const std::string& path, const char* name = nullptr);
  std::string PathOf(int fd) const;
  std::string PathOf(StorageNode node) const;
  // Moves the change time of a node with a changing value.
  void ShowRewrites(const std::string& path, struct stat* info);

  StorageCalls& fReal;
  StorageCalls* fReplaced;
  mutable std::mutex fLock;
  std::vector<ArmedFault> fFaults;
  std::map<int, std::string> fOpenPaths;
  uint64_t fStatsOfRewritten = 0;
  std::map<std::pair<std::string, std::string>, ChangingValue> fChangingValues;
  int fFailures = 0;
};
