#include "platform/app/DesktopOpener.h"

#include <cerrno>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <system_error>
#include <thread>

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
  pid_t pid = -1;
  int error = posix_spawnp(&pid, opener, nullptr, nullptr, argv, environ);
  if (error != 0) {
    return error == ENOENT || error == EACCES || error == ENOEXEC ? B_LAUNCH_FAILED_APP_NOT_FOUND
                                                                   : StatusFromErrno(error);
  }
  if (team != nullptr) *team = static_cast<team_id>(pid);
  try {
    std::thread([pid] {
      int status = 0;
      while (waitpid(pid, &status, 0) == -1 && errno == EINTR) {
      }
    }).detach();
  } catch (const std::system_error&) {
    // Without a reaper the finished opener stays a zombie until this
    // process ends; the launch itself has succeeded.
  }
  return B_OK;
}
