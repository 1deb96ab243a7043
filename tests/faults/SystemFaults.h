// The faults a test makes in the system itself: another user's rights,
// a read-only place, a full file system. Each needs root; where it is not
// permitted the call says so and the test skips.
#pragma once

#include <sys/types.h>

#include <string>

// While it lives, the process (every thread) acts with the user and group
// ids of nobody, so that permissions bind as they do for a user; as a
// plain user it changes nothing, since permissions bind already.
class ScopedUnprivileged {
 public:
  ScopedUnprivileged();
  ~ScopedUnprivileged();
  ScopedUnprivileged(const ScopedUnprivileged&) = delete;
  ScopedUnprivileged& operator=(const ScopedUnprivileged&) = delete;

  bool Dropped() const { return fDropped; }

 private:
  bool fDropped = false;
};

inline constexpr uid_t kNobody = 65534;

// Moves the process into a mount namespace of its own, whose mounts vanish
// with it. Only a process with a single thread can do this for all of it:
// call before anything starts a thread. false (with *why) when not
// permitted.
bool EnterPrivateMountNamespace(std::string* why);
// Remounts folder onto itself, read-only.
bool MountReadOnly(const std::string& folder, std::string* why);
// Mounts a memory file system of sizeBytes on folder.
bool MountSmallFileSystem(const std::string& folder, size_t sizeBytes, std::string* why);
// Undoes every mount made above, newest first.
void UnmountAll();
