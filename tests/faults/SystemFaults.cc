/*
 * Changes the process's effective user, its mount namespace and its mounts, so that tests meet
 * real refusals from the kernel. The mount functions report failure by returning false with a
 * reason in *why, and record each successful mount in one shared list that UnmountAll empties. A
 * test that wants its mounts kept private enters the namespace first, while it has a single
 * thread.
 */
#include "tests/faults/SystemFaults.h"

#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <vector>

namespace {

std::vector<std::string>& Mounts() {
  static std::vector<std::string> mounts;
  return mounts;
}

// Reads errno, so call it right after the call that failed.
std::string Failure(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

int ThreadCount() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("Threads:", 0) == 0) return std::stoi(line.substr(8));
  }
  // Without a thread count the answer is -1, which EnterPrivateMountNamespace refuses like any
  // count other than 1.
  return -1;
}

}  // namespace

ScopedUnprivileged::ScopedUnprivileged() {
  if (geteuid() != 0) return;
  // The group first: once the user id is dropped it could not be changed.
  if (setegid(kNobody) != 0) return;
  if (seteuid(kNobody) != 0) {
    (void)setegid(0);
    return;
  }
  fDropped = true;
}

// The user id returns first, because changing the group back needs root's rights. Going on with
// the wrong ids would falsify later tests, hence the abort.
ScopedUnprivileged::~ScopedUnprivileged() {
  if (!fDropped) return;
  // The saved user id is still root, so both come back.
  if (seteuid(0) != 0 || setegid(0) != 0) std::abort();
}

bool EnterPrivateMountNamespace(std::string* why) {
  if (ThreadCount() != 1) {
    *why = "the process already runs several threads";
    return false;
  }
  if (unshare(CLONE_NEWNS) != 0) {
    *why = Failure("unshare(CLONE_NEWNS)");
    return false;
  }
  // Nothing mounted here may reach the rest of the system.
  if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
    *why = Failure("making / private");
    return false;
  }
  return true;
}

bool MountReadOnly(const std::string& folder, std::string* why) {
  if (mount(folder.c_str(), folder.c_str(), nullptr, MS_BIND, nullptr) != 0) {
    *why = Failure("bind mount");
    return false;
  }
  // Recorded before the remount, so that UnmountAll also removes the bind mount when the remount
  // fails.
  Mounts().push_back(folder);
  // A second call is needed because Linux ignores MS_RDONLY while it creates a bind mount.
  if (mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0) {
    *why = Failure("read-only remount");
    return false;
  }
  return true;
}

bool MountSmallFileSystem(const std::string& folder, size_t sizeBytes, std::string* why) {
  const std::string options = "size=" + std::to_string(sizeBytes) + ",mode=0755";
  if (mount("tbt-small", folder.c_str(), "tmpfs", 0, options.c_str()) != 0) {
    *why = Failure("tmpfs mount");
    return false;
  }
  Mounts().push_back(folder);
  return true;
}

void UnmountAll() {
  while (!Mounts().empty()) {
    // MNT_DETACH takes the mount out of the tree even while something still has a file open on it.
    umount2(Mounts().back().c_str(), MNT_DETACH);
    Mounts().pop_back();
  }
}
