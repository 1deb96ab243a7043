// The file-manager role of the image.
//
// Run by a user or a file manager, the image plays the Tracker: it reads its
// arguments from /proc/self/cmdline, answers "--help" and "--version" alone
// (CommandLineTexts.h), and otherwise makes the selection of them
// (TrackerSelection.h; "PROGRAM: no such file or folder: ARG" on standard
// error for each argument that names nothing), finds the image's exported
// add-on entry "process_refs" by its plain name and calls it with the
// working folder and the selection message, in this process. Returns the
// process's exit status: 0 once the selection has been handed over to the
// application, 1 with one line on standard error when it could not be (and,
// when standard error is not a terminal, the same reason shown through the
// launch-failure notice, AppHooks.h).
// Registered with the application kit as the image loads (AppHooks.h), whose
// BApplication constructor runs it; not thread-safe.
#pragma once

int RunTrackerRole();
