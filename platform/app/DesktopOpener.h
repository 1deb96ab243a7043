// Opens a file with the desktop's standard opener, xdg-open.
//
// xdg-open is found on PATH and run directly, never through a shell, with
// the one argument HostPathFor(path), its standard descriptors those of the
// caller and every other descriptor closed (the opener and the browser it
// starts keep nothing of this process). The call does not wait for it; a
// thread of the library reaps it, so no finished opener is left behind.
// B_LAUNCH_FAILED_APP_NOT_FOUND when xdg-open cannot be found or run.
//
// When the opener cannot be run, or ends with a failure (no program to open
// the file, a browser that would not start), the open-failure notice
// (AppHooks.h) taken on the calling thread is given the reason and the
// host path. Thread-safe.
#pragma once

#include <string>

#include "platform/support/SupportDefs.h"

status_t OpenWithDesktopOpener(const char* path, team_id* team);

// Why an opener that ended with this wait status failed, in a few words;
// "" when it succeeded.
std::string OpenerFailure(int waitStatus);
