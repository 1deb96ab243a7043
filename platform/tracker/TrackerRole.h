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
//
// An option field may ask for the files instead (SetChooserOption): given
// with no entry at all, the role asks through the desktop's file chooser
// (AppHooks.h). The chosen files are the selection, as if given after the
// options; Cancel ends the process with status 0 and nothing handed over;
// where no chooser can be shown, the empty selection is handed over as it
// is.
#pragma once

int RunTrackerRole();

// The option field that asks for the files, and the chooser's title; the
// texts must live until the process ends. Set once before the application
// object is made; not thread-safe.
void SetChooserOption(const char* field, const char* title);
