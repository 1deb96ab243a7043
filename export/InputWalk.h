// InputWalk: the entries an export reads, from paths as a selection is
// taken: a file is itself, a folder stands for its entries one level down
// (when recursive, for every regular file of its tree at any depth: folders
// below are walked, not handed out, and links and special files below are
// passed over, so no link is followed), anything else for nothing. A path
// that is a symbolic link is taken as what it points to. Folder entries
// come sorted by name, as BDirectory yields them, each folder's contents in
// its place among them, so a tree comes in path order.
//
// Each entry comes with the name its row shows: its leaf name, or with
// recursion the path below the folder it was found in ("sub/a.txt"), or
// when asked its absolute path.
// Entries are handed out in batches, a BList of BEntry* over them for the
// table code. A folder that cannot be read (or read to its end) is told to
// the problem callback, once, and walked as far as it could be read.
// Holds one folder listing per level of depth. Not thread-safe.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/storage/BDirectory.h"
#include "platform/storage/BEntry.h"
#include "platform/support/BList.h"

struct EntryBatch {
  std::vector<BEntry> entries;
  std::vector<std::string> shownNames;
  BList files;  // of BEntry*, into entries

  size_t Count() const { return entries.size(); }
};

class InputWalk {
 public:
  using ProblemCallback = std::function<void(const std::string& path, status_t status)>;
  // Whether an entry, given with its leaf name, is left out of the walk.
  using SkipTest = std::function<bool(const BEntry& entry, const char* leaf)>;

  InputWalk(std::vector<std::string> paths, bool recursive, ProblemCallback problem = nullptr);
  ~InputWalk();

  // Leaves out every entry the test accepts (a folder with its contents).
  void SkipWhen(SkipTest skip) { fSkip = std::move(skip); }
  // Each entry's shown name becomes its absolute path.
  void ShowFullPaths() { fFullPaths = true; }

  // Fills batch with up to most entries; false when none is left.
  bool NextBatch(EntryBatch* batch, size_t most);
  // The next entry and its shown name; false after the last.
  bool Next(BEntry* entry, std::string* shownName);

 private:
  struct Level;
  void Enter(const std::string& path, std::string prefix);

  std::vector<std::string> fPaths;
  size_t fNextPath = 0;
  bool fRecursive;
  ProblemCallback fProblem;
  SkipTest fSkip;
  bool fFullPaths = false;
  std::vector<std::unique_ptr<Level>> fLevels;
};
