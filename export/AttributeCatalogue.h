// AttributeCatalogue: every attribute name found on files, each once, in
// the order a walk over the files meets them first.
//
// AddFilesOf lists the files of a BList of BEntry* in blocks on a few
// threads (one listing per file) and merges the blocks' names in file order,
// which gives the catalogue a single walk gives; it may be called again with
// later files. With extras (one per file, what a read of its contents adds),
// a file's content names follow its stored ones. The program's own
// bookkeeping names (HiddenNames.h) are left out. A file whose names could
// not be listed (no permission, a disk error) is told to problem, when given,
// by its index in files, in file order, on the calling thread. With a store
// to keep values in (KeptValues.h), each file's values are read with its
// names and kept there for the files' indices in files. Not thread-safe.
#pragma once

#include <functional>
#include <string>
#include <unordered_set>
#include <vector>

#include "export/FileExtras.h"
#include "export/KeptValues.h"
#include "platform/support/BList.h"
#include "platform/support/SupportDefs.h"

class AttributeCatalogue {
 public:
  using ListingProblem = std::function<void(size_t index, status_t status)>;

  void AddFilesOf(const BList& files, const std::vector<FileExtras>* extras = nullptr,
                  const ListingProblem& problem = nullptr);
  // The same for the files at [begin, end) of files alone (extras and the
  // indices told to problem stay those of the whole list), so that a long
  // list can be taken a part at a time.
  void AddFilesOf(const BList& files, size_t begin, size_t end,
                  const std::vector<FileExtras>* extras, const ListingProblem& problem = nullptr);
  const std::vector<std::string>& Names() const { return fNames; }
  // Where the later AddFilesOf keep the values they read (null: nowhere);
  // not owned.
  void KeepValuesIn(KeptValues* kept) { fKept = kept; }

 private:
  std::vector<std::string> fNames;
  std::unordered_set<std::string> fKnown;
  KeptValues* fKept = nullptr;
};
