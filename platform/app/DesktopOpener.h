// Opens a file with the desktop's standard opener, xdg-open.
//
// xdg-open is found on PATH and run directly, never through a shell, with
// the one argument HostPathFor(path). The call does not wait for it; a
// thread of the library reaps it, so no finished opener is left behind.
// B_LAUNCH_FAILED_APP_NOT_FOUND when xdg-open cannot be found or run.
// Thread-safe.
#pragma once

#include "platform/support/SupportDefs.h"

status_t OpenWithDesktopOpener(const char* path, team_id* team);
