// BEntry: one directory entry, named by its path.
//
// An entry set without traversing names the link itself when its path ends
// in a symbolic link; with traverse true the link chain is resolved at SetTo.
// IsFile, IsDirectory and IsSymLink look at the entry without following it:
// an entry made by BDirectory::GetNextEntry answers them from the kind the
// folder listed it with (no stat), any other entry with a stat each time.
// Exists always asks the file system. Copies are independent (and keep the
// listed kind).
//
// Memory: the entries one folder listing makes share their folder's path
// text (immutable, counted references that any thread may copy), and each
// keeps only its leaf name, so a long list of entries costs about its leaf
// names. Not thread-safe.
#pragma once

#include <sys/stat.h>

#include <memory>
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
  // The entry's own status (an lstat: a link is the link); B_ENTRY_NOT_FOUND
  // when nothing is there.
  status_t GetStat(struct stat* info) const;
  bool IsFile() const;       // a regular file
  bool IsDirectory() const;
  bool IsSymLink() const;

  // Writes the leaf name and its NUL into buffer (B_FILE_NAME_LENGTH bytes).
  status_t GetName(char* buffer) const;
  status_t GetPath(BPath* path) const;
  status_t GetRef(entry_ref* ref) const;
  status_t GetParent(BEntry* parent) const;

  // The path text the entry was set to (after traversal, if asked for).
  std::string PathText() const;

  // What the entry was when its folder was listed; kUnknown unless it came
  // from BDirectory::GetNextEntry and the file system told.
  enum class ListedKind { kUnknown, kFile, kDirectory, kSymLink, kOther };
  ListedKind Kind() const { return fKind; }

 private:
  friend class BDirectory;
  // For BDirectory: the entry's folder (its path text followed by a "/"),
  // its leaf name and the kind the folder listed.
  status_t SetListed(std::shared_ptr<const std::string> folder, const char* leaf,
                     ListedKind kind);
  // The lstat mode bits for a test against an entry of unknown kind.
  bool HasMode(unsigned int type) const;

  // The path is *fFolder followed by fTail, or fTail alone without a folder.
  std::shared_ptr<const std::string> fFolder;
  std::string fTail;
  status_t fStatus = B_NO_INIT;
  ListedKind fKind = ListedKind::kUnknown;
};
