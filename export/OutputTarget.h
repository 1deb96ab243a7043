// OutputTarget: the files an export to a path is about, known by device and
// inode, so that no spelling of the path, no link and no second name hides
// them: the regular file the path leads to now (links followed), and, once
// it is being written, the new file that is to take its place.
//
// Is compares an entry itself (a link is the link, never what it points
// to). An entry whose leaf is neither file's name is passed over without a
// look at the disk, unless the file had several names (hard links). Not
// thread-safe; const calls may run on several threads.
#pragma once

#include <string>
#include <vector>

#include "platform/storage/BEntry.h"
#include "platform/storage/ReplacementFile.h"

class OutputTarget {
 public:
  explicit OutputTarget(const char* path);

  // Adds the file that a replacement writes.
  void AddWritten(const ReplacementFile& file);
  // Whether there is a file at the path now.
  bool Exists() const { return !fFiles.empty(); }
  // Whether entry, whose leaf name is leaf, is one of the files.
  bool Is(const BEntry& entry, const char* leaf) const;

 private:
  struct Known {
    FileIdentity identity;
    std::string leaf;
    bool manyNames;
  };
  std::vector<Known> fFiles;
};
