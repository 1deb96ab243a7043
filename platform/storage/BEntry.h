// BEntry: one directory entry, named by its path.
//
// An entry set without traversing names the link itself when its path ends
// in a symbolic link; with traverse true the link chain is resolved at SetTo.
// IsFile, IsDirectory and IsSymLink look at the entry without following it.
// Copies are independent. Not thread-safe.
#pragma once

#include <string>

#include "platform/storage/BPath.h"
#include "platform/storage/EntryRef.h"
#include "platform/storage/StorageDefs.h"

class BEntry {
 public:
  BEntry() = default;
  explicit BEntry(const entry_ref* ref, bool traverse = false);
  explicit BEntry(const char* path, bool traverse = false);

  // B_BAD_VALUE for a null ref or path; the entry need not exist.
  status_t SetTo(const entry_ref* ref, bool traverse = false);
  status_t SetTo(const char* path, bool traverse = false);
  void Unset();
  status_t InitCheck() const { return fStatus; }

  bool Exists() const;
  bool IsFile() const;       // a regular file
  bool IsDirectory() const;
  bool IsSymLink() const;

  // Writes the leaf name and its NUL into buffer (B_FILE_NAME_LENGTH bytes).
  status_t GetName(char* buffer) const;
  status_t GetPath(BPath* path) const;
  status_t GetRef(entry_ref* ref) const;
  status_t GetParent(BEntry* parent) const;

  // The path text the entry was set to (after traversal, if asked for).
  const std::string& PathText() const { return fPath; }

 private:
  std::string fPath;
  status_t fStatus = B_NO_INIT;
};
