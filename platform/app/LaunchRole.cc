/*
 * Decides the process's launch role from the roster's environment variable, unless a test has
 * forced one. The marker is parsed once into a static that both the role query and the descriptor
 * handover use.
 */
#include "platform/app/LaunchRole.h"

#include <cstdlib>
#include <fcntl.h>
#include <mutex>
#include <string>

#include "platform/app/LaunchMarker.h"

namespace {

struct Marker {
  bool present = false;
  int readyFd = -1;
};

Marker& TheMarker() {
  static Marker marker = [] {
    Marker m;
    const char* value = std::getenv(kLaunchMarkerVariable);
    if (value == nullptr) return m;
    m.present = true;
    char* end = nullptr;
    long fd = std::strtol(value, &end, 10);
    // Accepts only a complete decimal number naming an open descriptor above the standard streams:
    // "7x" or "2" leaves readyFd at -1, yet the process still counts as started by the roster.
    if (end != value && *end == '\0' && fd > 2 && fd < 65536 && fcntl(int(fd), F_GETFD) != -1) {
      m.readyFd = static_cast<int>(fd);
      // Nothing this process starts may hold the roster's pipe open.
      fcntl(m.readyFd, F_SETFD, FD_CLOEXEC);
    }
    // Must come after parsing, since value points into the environment.
    unsetenv(kLaunchMarkerVariable);
    return m;
  }();
  return marker;
}

// Reads the marker while the image loads, when only one thread runs.
const bool kMarkerRead = (TheMarker(), true);

std::mutex gRoleLock;
bool gRoleForced = false;
LaunchRole gForcedRole = LaunchRole::kTracker;

}  // namespace

bool StartedByRoster() { return TheMarker().present; }

int TakeReadyDescriptor() {
  static std::mutex lock;
  std::lock_guard<std::mutex> guard(lock);
  Marker& m = TheMarker();
  // Swapped for -1 under the lock, so two threads cannot both receive the descriptor.
  int fd = m.readyFd;
  m.readyFd = -1;
  return fd;
}

LaunchRole CurrentLaunchRole() {
  {
    std::lock_guard<std::mutex> guard(gRoleLock);
    if (gRoleForced) return gForcedRole;
  }
  return StartedByRoster() ? LaunchRole::kApplication : LaunchRole::kTracker;
}

void SetLaunchRoleForTesting(LaunchRole role) {
  std::lock_guard<std::mutex> guard(gRoleLock);
  gRoleForced = true;
  gForcedRole = role;
}
