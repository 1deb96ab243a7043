/*
 * Takes an exclusive flock by polling, since the lock belongs to the open descriptor in fFd. Every
 * failure path closes that descriptor, so fFd is valid only while the lock is held.
 */
#include "platform/app/LaunchLock.h"

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

LaunchLock::~LaunchLock() { Release(); }

status_t LaunchLock::Acquire(const std::string& lockPath, int timeoutMs) {
  Release();
  fFd = open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fFd < 0) return StatusFromErrno(errno);
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  // flock has no timeout of its own: try, and back off briefly.
  auto pause = std::chrono::microseconds(200);
  for (;;) {
    // Tried before the deadline is checked, so a timeout of 0 still makes one attempt.
    if (flock(fFd, LOCK_EX | LOCK_NB) == 0) return B_OK;
    if (errno != EWOULDBLOCK && errno != EINTR) break;
    if (std::chrono::steady_clock::now() >= deadline) {
      Release();
      return B_TIMED_OUT;
    }
    std::this_thread::sleep_for(pause);
    // Pauses double from 0.2 ms and stop growing at 6.4 ms.
    if (pause < std::chrono::milliseconds(5)) pause *= 2;
  }
  // Saved before Release, whose close may change errno.
  status_t status = StatusFromErrno(errno);
  Release();
  return status;
}

void LaunchLock::Release() {
  if (fFd >= 0) close(fFd);  // closing drops the lock
  fFd = -1;
}
