/*
 * Spawns the opener on the host form of a path and returns without waiting for it to end. A
 * failure to spawn gives an error status and a notice on the calling thread. A later failure can
 * only give a notice, worded from the wait status on the reaping thread, because the caller
 * already has its B_OK.
 */
#include "platform/app/DesktopOpener.h"

#include <sys/wait.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <spawn.h>
#include <unistd.h>
#include <string>

#include "platform/app/AppHooks.h"
#include "platform/app/ChildReaper.h"
#include "platform/storage/HostPath.h"

extern char** environ;

namespace {
constexpr const char* kOpener = "xdg-open";
}  // namespace

std::string OpenerFailure(int waitStatus) {
  if (WIFSIGNALED(waitStatus)) {
    return std::string(kOpener) + " was ended by signal " + std::to_string(WTERMSIG(waitStatus)) +
           " (" + strsignal(WTERMSIG(waitStatus)) + ")";
  }
  // The empty text stands for no failure, and the reaping callback stays silent on it.
  if (!WIFEXITED(waitStatus) || WEXITSTATUS(waitStatus) == 0) return "";
  const int code = WEXITSTATUS(waitStatus);
  // xdg-open's documented exit statuses.
  std::string why;
  switch (code) {
    case 1:
      why = "it did not take its arguments";
      break;
    case 2:
      why = "the file does not exist";
      break;
    case 3:
      why = "no program to open it was found";
      break;
    case 4:
      why = "the program that opens it failed";
      break;
    default:
      why = "it failed";
      break;
  }
  return std::string(kOpener) + " ended with status " + std::to_string(code) + ": " + why;
}

status_t OpenWithDesktopOpener(const char* path, team_id* team) {
  if (path == nullptr) return B_BAD_VALUE;
  std::string hostPath = HostPathFor(path);
  if (hostPath.empty()) return B_BAD_VALUE;
  // A relative path that looks like an option is still a path.
  if (hostPath[0] == '-') hostPath.insert(0, "./");
  // Taken now: the notice belongs with whoever asked for the file.
  OpenFailureNotice notice = OpenFailureNoticeForCaller();
  std::string opener = kOpener;
  char* argv[] = {opener.data(), hostPath.data(), nullptr};
  // The application ignores SIGPIPE for itself; the opener and the browser
  // it starts get the default.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  // The signal set stored above takes effect only with this flag.
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
  // Descriptors without close-on-exec (a toolkit's wake-up pipe, say)
  // stay here.
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Closes descriptors from 3 up in the child, leaving 0, 1 and 2 shared with the caller.
  int error = posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
  pid_t pid = -1;
  // The spawn calls return their error number instead of setting errno, so error holds whichever
  // step failed first.
  if (error == 0) error = posix_spawnp(&pid, kOpener, &actions, &attributes, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  if (error != 0) {
    if (notice) {
      notice(std::string(kOpener) + " could not be run: " + std::strerror(error), hostPath);
    }
    // An opener that is missing or cannot be executed counts as no application found; other errors
    // keep their own status.
    return error == ENOENT || error == EACCES || error == ENOEXEC ? B_LAUNCH_FAILED_APP_NOT_FOUND
                                                                   : StatusFromErrno(error);
  }
  if (team != nullptr) *team = static_cast<team_id>(pid);
  // Captures copies, since the callback may run after this call has returned and its locals are
  // gone.
  ReapInBackground(pid, [notice, hostPath](int status) {
    std::string failure = OpenerFailure(status);
    if (!failure.empty() && notice) notice(failure, hostPath);
  });
  return B_OK;
}
