// Starts the image as the application, detached from the caller.
//
// The image runs in a session of its own (fork, setsid, and a second fork so
// that the caller keeps no child to reap), with standard input from
// /dev/null, standard output and error inherited, the home folder as its
// working folder, and the roster's marker (LaunchMarker.h) in its
// environment. StartInstance waits, at most timeoutMs, until the new
// process reports that it takes launch messages. Thread-safe.
#pragma once

#include <string>

#include "platform/support/SupportDefs.h"

// B_OK with *pid set once the instance is ready; B_LAUNCH_FAILED when it
// ended before it was (*problem says so), B_TIMED_OUT when it did not report
// in time (it is then stopped).
status_t StartInstance(const std::string& imagePath, int timeoutMs, pid_t* pid,
                       std::string* problem);

// The instance's side: reports on the roster's descriptor that it is ready,
// and closes it.
void ReportInstanceReady(int reportFd);
