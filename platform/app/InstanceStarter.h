// Starts the image as the application, detached from the caller.
//
// The image is spawned (posix_spawn) in a session of its own, with every
// signal unblocked and at its default disposition, the home folder as its
// working folder (the root folder when the home folder cannot be entered),
// and the roster's marker (LaunchMarker.h) in its environment. It keeps no
// descriptor of its caller but a standard output or error that is a
// terminal, where its diagnostic lines are still wanted: standard input and
// any other standard stream are /dev/null, every other descriptor is closed,
// except the one on which it reports that it is ready. StartInstance waits,
// at most timeoutMs, for that report, never for the instance to end; the
// instance is reaped in the background should it end while the caller
// runs. Thread-safe.
#pragma once

#include <string>

#include "platform/support/SupportDefs.h"

// B_OK with *pid set once the instance is ready; B_LAUNCH_FAILED when it
// could not be started or ended before it was ready (*problem says so),
// B_TIMED_OUT when it did not report in time (it is then stopped).
status_t StartInstance(const std::string& imagePath, int timeoutMs, pid_t* pid,
                       std::string* problem);

// The instance's side: reports on the roster's descriptor that it is ready,
// and closes it.
void ReportInstanceReady(int reportFd);
