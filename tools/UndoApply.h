// UndoApply: puts back what one `tbt-attr apply` changed, from its journal
// (UndoJournal.h). Every xattr the journal names must still hold what apply
// wrote (or what it held before, when that write never happened); if any
// does not, the files are named and nothing is restored. Restoring writes
// the raw bytes before, or removes an xattr that did not exist. dryRun
// shows what would be restored. Prints a line per value and a summary;
// returns the exit status (0, or 1 when refused or a restore failed). Not
// thread-safe.
#pragma once

#include <string>

int UndoApply(const std::string& journal, bool dryRun);
