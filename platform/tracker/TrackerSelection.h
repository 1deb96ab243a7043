// The file manager's selection, from the arguments the file manager (or a
// user) passes the image.
//
// Each argument is one selected entry: an absolute path as it is, a relative
// path made absolute against the working folder ("." and empty components
// dropped, ".." kept for the file system to resolve), a file URI
// ("file:///path", "file://localhost/path" or "file:/path", the scheme and
// host in any case) percent-decoded to its path. An argument that names
// nothing on the file system (not even a dangling link), or a URI of
// another host, is left out and listed in missing.
//
// Before the entries may come the option words the program takes
// (SetSelectionOptions), in any order, then "--" to end them; each one
// given sets its message field. A word given after the first entry, or one
// the program does not take, is an entry like any other. Pure but for the
// existence checks and the options set; thread-safe once they are set.
#pragma once

#include <string>
#include <vector>

#include "platform/app/BMessage.h"
#include "platform/storage/EntryRef.h"

struct TrackerSelection {
  entry_ref dirRef;                  // the working folder, the one the Tracker shows
  std::vector<entry_ref> refs;       // one per entry, in argument order
  std::vector<std::string> missing;  // arguments that name nothing, as given
  std::vector<std::string> flags;    // the message fields of the options given
};

// An option word of the program's command line and the message field (a
// bool, true) it sets in the selection message; several words may share one
// field ("-r", "--recursive").
struct SelectionOption {
  const char* word;
  const char* field;
};

// The program's option words, told once before its application object is
// made; the texts must live until the process ends. Not thread-safe.
void SetSelectionOptions(std::vector<SelectionOption> options);

TrackerSelection SelectionFromArguments(const std::vector<std::string>& arguments,
                                        const std::string& workingFolder);

// The Tracker's message for the add-on entry: B_REFS_RECEIVED with one
// "refs" entry_ref per entry (no field at all when there is none) and each
// flag's field set true.
BMessage SelectionMessage(const TrackerSelection& selection);
