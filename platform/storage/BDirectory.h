// BDirectory: reads the entries of one folder.
//
// GetNextEntry yields every entry once, sorted by name in byte order,
// without "." and "..", then B_ENTRY_NOT_FOUND. A read error ends the
// folder: the entries read before it are yielded, then the error once,
// then B_ENTRY_NOT_FOUND. Each entry carries the kind the folder listed it
// with (see BEntry::Kind), so telling files from folders costs no stat.
// Not thread-safe.
#pragma once

#include <string>
#include <vector>

#include "platform/storage/BEntry.h"
#include "platform/storage/EntryRef.h"

class BDirectory {
 public:
  BDirectory() = default;
  explicit BDirectory(const entry_ref* ref);
  explicit BDirectory(const char* path);

  status_t SetTo(const entry_ref* ref);
  status_t SetTo(const char* path);
  void Unset();
  status_t InitCheck() const { return fStatus; }

  status_t GetNextEntry(BEntry* entry, bool traverse = false);
  status_t Rewind();
  int32 CountEntries();
  // The folder's own entry.
  status_t GetEntry(BEntry* entry) const;

 private:
  // One name as the folder listed it, with its dirent type (DT_*).
  struct Listed {
    std::string name;
    unsigned char type;
    bool operator<(const Listed& other) const { return name < other.name; }
  };

  status_t ReadNames();

  std::string fPath;
  status_t fStatus = B_NO_INIT;
  bool fRead = false;
  status_t fReadError = B_OK;
  std::vector<Listed> fNames;
  size_t fNext = 0;
};
