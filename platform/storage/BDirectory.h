// BDirectory: reads the entries of one folder.
//
// GetNextEntry yields every entry once, sorted by name in byte order,
// without "." and "..", then B_ENTRY_NOT_FOUND. A read error ends the
// folder: the entries read before it are yielded, then the error once,
// then B_ENTRY_NOT_FOUND. Each entry carries the kind the folder listed it
// with (see BEntry::Kind), so telling files from folders costs no stat.
// Not thread-safe.
#pragma once

#include <cstdint>
#include <memory>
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
  // One name as the folder listed it: where it starts in fNameBytes, and
  // its dirent type (DT_*). The names of a large folder are many small
  // texts, so they share one buffer instead of one string each.
  struct Listed {
    uint64_t offset : 56;
    uint64_t type : 8;
  };

  status_t ReadNames();
  const char* NameOf(const Listed& listed) const { return fNameBytes.data() + listed.offset; }

  std::string fPath;
  // fPath with the separator its entries' leaf names follow, shared by them.
  std::shared_ptr<const std::string> fEntryFolder;
  status_t fStatus = B_NO_INIT;
  bool fRead = false;
  status_t fReadError = B_OK;
  std::string fNameBytes;  // every name read, each followed by its NUL
  std::vector<Listed> fNames;  // sorted by name
  size_t fNext = 0;
};
