// StreamExport and StreamFileList: the rows of an export written as they
// are read, in input order, so that memory stays the same however many files
// there are.
//
// The walk's entries are taken in batches; each batch's rows are read on a
// few threads (each block of files into its own text), then written in
// order through out. Besides the batch, only the walk's folder listings are
// held. After each batch, progress is told the number of files done; an
// entry that no longer exists keeps its row (every value missing) and is
// told to vanished. Returns the number of rows written.
//
// StreamFileList does the same for a BList of BEntry* (the window's input),
// each row showing its entry's leaf name (or the shown name given for it),
// and returns the number of entries that no longer exist. With extras (what
// a read of each file's contents adds, see RowReader.h) rows show those
// values too. Not thread-safe.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "export/FileExtras.h"
#include "export/InputWalk.h"
#include "export/OutfileBuffer.h"
#include "export/RowFormat.h"
#include "platform/support/BList.h"

// Files taken from the walk at a time: large enough that the threads seldom
// wait for each other at a batch's end, small enough to stay a few MiB.
inline constexpr size_t kStreamBatchFiles = 16384;

struct StreamOptions {
  std::function<void(size_t filesDone)> progress;
  std::function<void(const std::string& shownName)> vanished;
  // When set, called once per batch before its rows are read: fills extras
  // with one entry per file of the batch.
  std::function<void(const EntryBatch& batch, std::vector<FileExtras>* extras)> readExtras;
  size_t batchFiles = kStreamBatchFiles;
};

size_t StreamExport(InputWalk& walk, const std::vector<std::string>& names,
                    const RowFormat& format, OutfileBuffer& out,
                    const StreamOptions& options = {});

struct FileListOptions {
  // After each batch (and before the first when there are several): the
  // files done and the files in all.
  std::function<void(size_t filesDone, size_t fileCount)> progress;
  // Whether the entry at an index counts as gone although it could be read
  // (it was made after the export began).
  std::function<bool(size_t index)> gone;
  // When set, one per file: the name its row shows, and what a read of its
  // contents adds.
  const std::vector<std::string>* shownNames = nullptr;
  const std::vector<FileExtras>* extras = nullptr;
  size_t batchFiles = kStreamBatchFiles;
};

size_t StreamFileList(const BList& files, const std::vector<std::string>& names,
                      const RowFormat& format, OutfileBuffer& out,
                      const FileListOptions& options = {});
