#include "platform/app/DesktopOpener.h"

#include <cerrno>
#include <csignal>
#include <spawn.h>
#include <string>

#include "platform/app/ChildReaper.h"
#include "platform/storage/HostPath.h"

extern char** environ;

status_t OpenWithDesktopOpener(const char* path, team_id* team) {
  if (path == nullptr) return B_BAD_VALUE;
  std::string hostPath = HostPathFor(path);
  if (hostPath.empty()) return B_BAD_VALUE;
  // A relative path that looks like an option is still a path.
  if (hostPath[0] == '-') hostPath.insert(0, "./");
  char opener[] = "xdg-open";
  char* argv[] = {opener, hostPath.data(), nullptr};
  // The application ignores SIGPIPE for itself; the opener and the browser
  // it starts get the default.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
  pid_t pid = -1;
  int error = posix_spawnp(&pid, opener, nullptr, &attributes, argv, environ);
  posix_spawnattr_destroy(&attributes);
  if (error != 0) {
    return error == ENOENT || error == EACCES || error == ENOEXEC ? B_LAUNCH_FAILED_APP_NOT_FOUND
                                                                   : StatusFromErrno(error);
  }
  if (team != nullptr) *team = static_cast<team_id>(pid);
  ReapInBackground(pid);
  return B_OK;
}
