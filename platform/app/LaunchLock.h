// LaunchLock: the exclusive launch lock of one signature, held for a scope.
//
// Launchers take it while they look for the instance and, when there is
// none, start one and hand it their message; the instance takes it while it
// removes its socket. The lock is a flock on the lock file in the launch
// folder (LaunchFolder.h), so a process that dies lets go of it. Not
// thread-safe: one object per thread.
#pragma once

#include <string>

#include "platform/support/SupportDefs.h"

class LaunchLock {
 public:
  LaunchLock() = default;
  ~LaunchLock();
  LaunchLock(const LaunchLock&) = delete;
  LaunchLock& operator=(const LaunchLock&) = delete;

  // Waits at most timeoutMs for the lock; B_TIMED_OUT when it stays taken.
  status_t Acquire(const std::string& lockPath, int timeoutMs);
  void Release();

 private:
  int fFd = -1;
};
