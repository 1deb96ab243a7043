#include "platform/app/ChildReaper.h"

#include <cerrno>
#include <sys/wait.h>
#include <system_error>
#include <thread>

void ReapInBackground(pid_t child) {
  try {
    std::thread([child] {
      int status = 0;
      while (waitpid(child, &status, 0) == -1 && errno == EINTR) {
      }
    }).detach();
  } catch (const std::system_error&) {
    // Without a reaper the finished child stays a zombie until this
    // process ends; it has been started all the same.
  }
}
