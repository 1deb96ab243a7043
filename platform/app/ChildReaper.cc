#include "platform/app/ChildReaper.h"

#include <cerrno>
#include <sys/wait.h>
#include <system_error>
#include <thread>

void ReapInBackground(pid_t child, std::function<void(int status)> ended) {
  try {
    std::thread([child, ended = std::move(ended)] {
      int status = 0;
      pid_t reaped;
      while ((reaped = waitpid(child, &status, 0)) == -1 && errno == EINTR) {
      }
      if (reaped == child && ended) ended(status);
    }).detach();
  } catch (const std::system_error&) {
    // Without a reaper the finished child stays a zombie until this
    // process ends; it has been started all the same.
  }
}
