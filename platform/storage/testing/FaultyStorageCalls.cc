/*
 * Stands between the kit and the real calls. Most methods first ask FaultFor whether an armed
 * fault applies, and return its negated errno or go on to fReal. Faults are matched by path, so
 * Open records the path of each descriptor, PathOf looks it up and Close forgets it. Changing
 * values answer GetXattr in place of the file system and also shift the change time that stats
 * report. fLock guards these tables; it is not recursive and is not held during a real call, so
 * each helper takes it for itself.
 */
#include "platform/storage/testing/FaultyStorageCalls.h"

#include <cerrno>
#include <cstring>

// fReal is the system's calls, not the object being replaced, so a nested instance does not pass
// through the outer one's faults.
FaultyStorageCalls::FaultyStorageCalls()
    : fReal(RealStorageCalls()), fReplaced(InstallStorageCalls(this)) {}

// Instances must go in the reverse order of their making: each puts back the pointer it found,
// which must still be alive.
FaultyStorageCalls::~FaultyStorageCalls() { InstallStorageCalls(fReplaced); }

void FaultyStorageCalls::Fail(Fault fault) {
  std::lock_guard<std::mutex> hold(fLock);
  fFaults.push_back({std::move(fault)});
}

void FaultyStorageCalls::ChangeValue(const std::string& path, const std::string& name,
                                     std::vector<std::string> values) {
  std::lock_guard<std::mutex> hold(fLock);
  // A second list for the same path and name replaces the first and starts again at its first
  // value.
  fChangingValues[{path, name}] = ChangingValue{std::move(values)};
}

int FaultyStorageCalls::FailuresMade() const {
  std::lock_guard<std::mutex> hold(fLock);
  return fFailures;
}

int FaultyStorageCalls::FaultFor(Call call, const std::string& path, const char* name) {
  std::lock_guard<std::mutex> hold(fLock);
  for (ArmedFault& armed : fFaults) {
    const Fault& fault = armed.fault;
    if (armed.spent || fault.call != call) continue;
    if (!fault.path.empty() && fault.path != path) continue;
    // A fault that gives a name cannot match a call that carries none, such as Open or ListXattrs.
    if (!fault.name.empty() && (name == nullptr || fault.name != name)) continue;
    // With skip 2, matched is 0 and 1 for the first two matching calls, which pass, and 2 for the
    // third, which fails. A call that passes here can still fail by a later fault in the list; one
    // that fails is not counted by the faults after it.
    if (armed.matched++ < fault.skip) continue;
    if (fault.once) armed.spent = true;
    fFailures++;
    return -fault.error;
  }
  return 0;
}

std::string FaultyStorageCalls::PathOf(int fd) const {
  std::lock_guard<std::mutex> hold(fLock);
  auto found = fOpenPaths.find(fd);
  // A descriptor not opened through this object has an empty path, so only faults without a path
  // match it.
  return found != fOpenPaths.end() ? found->second : std::string();
}

std::string FaultyStorageCalls::PathOf(StorageNode node) const {
  // The path is preferred here even when the node has a descriptor, while the real calls prefer
  // the descriptor.
  if (node.path != nullptr && node.path[0] != '\0') return node.path;
  return PathOf(node.fd);
}

int FaultyStorageCalls::Open(const char* path, int flags, mode_t mode) {
  if (int fault = FaultFor(Call::kOpen, path)) return fault;
  const int fd = fReal.Open(path, flags, mode);
  if (fd >= 0) {
    std::lock_guard<std::mutex> hold(fLock);
    fOpenPaths[fd] = path;
  }
  return fd;
}

int FaultyStorageCalls::Close(int fd) {
  // The path must be looked up before the entry is erased below.
  const int fault = FaultFor(Call::kClose, PathOf(fd));
  {
    // Erased before the real close: once the number is free, another thread's Open may receive it
    // and record a new path, which a later erase would remove.
    std::lock_guard<std::mutex> hold(fLock);
    fOpenPaths.erase(fd);
  }
  const int result = fReal.Close(fd);
  return fault != 0 ? fault : result;
}

ssize_t FaultyStorageCalls::Read(int fd, void* buffer, size_t size) {
  if (int fault = FaultFor(Call::kRead, PathOf(fd))) return fault;
  return fReal.Read(fd, buffer, size);
}

ssize_t FaultyStorageCalls::Write(int fd, const void* buffer, size_t size) {
  if (int fault = FaultFor(Call::kWrite, PathOf(fd))) return fault;
  return fReal.Write(fd, buffer, size);
}

int FaultyStorageCalls::Sync(int fd) {
  if (int fault = FaultFor(Call::kSync, PathOf(fd))) return fault;
  return fReal.Sync(fd);
}

int FaultyStorageCalls::MakeBlocking(int fd) { return fReal.MakeBlocking(fd); }

int FaultyStorageCalls::Stat(const char* path, bool followLink, struct stat* info) {
  if (int fault = FaultFor(Call::kStat, path)) return fault;
  const int result = fReal.Stat(path, followLink, info);
  // Only a successful call has filled info, so there is no time to move otherwise.
  if (result == 0) ShowRewrites(path, info);
  return result;
}

int FaultyStorageCalls::StatOpen(int fd, struct stat* info) {
  const std::string path = PathOf(fd);
  if (int fault = FaultFor(Call::kStat, path)) return fault;
  const int result = fReal.StatOpen(fd, info);
  if (result == 0) ShowRewrites(path, info);
  return result;
}

void FaultyStorageCalls::ShowRewrites(const std::string& path, struct stat* info) {
  std::lock_guard<std::mutex> hold(fLock);
  for (const auto& [key, value] : fChangingValues) {
    if (key.first != path) continue;
    // The count is shared by all rewritten nodes and only grows: the first such stat adds 1
    // second, the second 2, so an unchanged file still shows a new time at each stat. Returning
    // after the first match moves the time once even when the node has several changing values.
    info->st_ctim.tv_sec += static_cast<time_t>(++fStatsOfRewritten);
    return;
  }
}

ssize_t FaultyStorageCalls::ReadLink(const char* path, char* buffer, size_t size) {
  if (int fault = FaultFor(Call::kReadLink, path)) return fault;
  return fReal.ReadLink(path, buffer, size);
}

ssize_t FaultyStorageCalls::ReadFolder(int fd, void* buffer, size_t size) {
  if (int fault = FaultFor(Call::kReadFolder, PathOf(fd))) return fault;
  return fReal.ReadFolder(fd, buffer, size);
}

ssize_t FaultyStorageCalls::ListXattrs(StorageNode node, char* buffer, size_t size) {
  if (int fault = FaultFor(Call::kListXattrs, PathOf(node))) return fault;
  return fReal.ListXattrs(node, buffer, size);
}

ssize_t FaultyStorageCalls::GetXattr(StorageNode node, const char* name, void* buffer,
                                     size_t size) {
  const std::string path = PathOf(node);
  const bool sizeQuery = buffer == nullptr && size == 0;
  if (int fault = FaultFor(sizeQuery ? Call::kXattrSize : Call::kGetXattr, path, name)) {
    return fault;
  }
  {
    std::lock_guard<std::mutex> hold(fLock);
    auto found = fChangingValues.find({path, name});
    if (found != fChangingValues.end() && !found->second.values.empty()) {
      ChangingValue& changing = found->second;
      const std::string& value = changing.values[changing.at];
      const auto length = static_cast<ssize_t>(value.size());
      if (sizeQuery) {
        // With the values "ab" and "abcd", the first query answers 2 and moves on, so a read into
        // 2 bytes then gets ERANGE; the next query answers 4 and stays there.
        if (changing.at + 1 < changing.values.size()) changing.at++;
        return length;
      }
      // Answers as Linux does for a short buffer, which makes callers such as ReadWhole grow
      // theirs, and keeps the copy within bounds.
      if (size < value.size()) return -ERANGE;
      std::memcpy(buffer, value.data(), value.size());
      return length;
    }
  }
  return fReal.GetXattr(node, name, buffer, size);
}

int FaultyStorageCalls::SetXattr(StorageNode node, const char* name, const void* value,
                                 size_t size) {
  if (int fault = FaultFor(Call::kSetXattr, PathOf(node), name)) return fault;
  return fReal.SetXattr(node, name, value, size);
}

int FaultyStorageCalls::RemoveXattr(StorageNode node, const char* name) {
  if (int fault = FaultFor(Call::kRemoveXattr, PathOf(node), name)) return fault;
  return fReal.RemoveXattr(node, name);
}

int FaultyStorageCalls::Rename(const char* from, const char* to) {
  if (int fault = FaultFor(Call::kRename, from)) return fault;
  // Descriptors already open keep their recorded path, so faults on them still match the old name.
  return fReal.Rename(from, to);
}

int FaultyStorageCalls::Unlink(const char* path) {
  if (int fault = FaultFor(Call::kUnlink, path)) return fault;
  return fReal.Unlink(path);
}

int FaultyStorageCalls::ChangeMode(int fd, mode_t mode) {
  if (int fault = FaultFor(Call::kChangeMode, PathOf(fd))) return fault;
  return fReal.ChangeMode(fd, mode);
}

int FaultyStorageCalls::ChangeOwner(int fd, uid_t owner, gid_t group) {
  if (int fault = FaultFor(Call::kChangeOwner, PathOf(fd))) return fault;
  return fReal.ChangeOwner(fd, owner, group);
}
