// UndoJournal: what `tbt-attr apply` is about to change, kept before the
// first write so that `apply --undo` can put it back: for each xattr, the
// file's absolute path, the raw value before (or none) and the one written
// (or none, for a removal).
//
// The file is text, one header line and then one line per xattr with four
// TAB-separated fields, path, xattr name, before, after, each the lowercase
// hex of its bytes and "-" for none, so that any name and value survive.
// Save creates the file new (never replacing one), under
// $XDG_STATE_HOME/tabulant (default ~/.local/state/tabulant), named by the
// local date and time, and syncs it. Errors are values. Not thread-safe.
#pragma once

#include <optional>
#include <string>
#include <vector>

struct JournalEntry {
  std::string path;
  std::string xattrName;
  std::optional<std::string> before;
  std::optional<std::string> after;
};

// The folder journals go to; empty when neither $XDG_STATE_HOME nor $HOME is set.
std::string JournalFolder();

// Writes a new journal; its path, or nullopt with *problem set.
std::optional<std::string> SaveJournal(const std::vector<JournalEntry>& entries,
                                       std::string* problem);

// Reads a journal; false with *problem set when it is not one.
bool LoadJournal(const std::string& path, std::vector<JournalEntry>* entries,
                 std::string* problem);
