// StreamExport and StreamFileList: the rows of an export written as they
// are read, in input order, so that memory stays the same however many files
// there are.
//
// The walk's entries are taken in batches of at most batchFiles files and
// kStreamBatchCells cells; each batch's rows are read on a few threads (each
// block of files into its own text), then written in order through out. Besides the batch, only the walk's folder listings are
// held. After each batch, progress is told the number of files done; an
// entry that no longer exists keeps its row (every value missing) and is
// told to vanished; a file whose values could not be read (no permission, a
// disk error) keeps its row with those values missing and is told to
// unreadable with the reason. Returns the number of rows written.
//
// StreamFileList does the same for a BList of BEntry* (the window's input),
// each row showing its entry's leaf name (or the shown name given for it),
// and returns the number of entries that no longer exist. With extras (what
// a read of each file's contents adds, see RowReader.h) rows show those
// values too, and with kept values (KeptValues.h, made for this list) the
// files unchanged since are not read again. Not thread-safe.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "export/FileExtras.h"
#include "export/InputWalk.h"
#include "export/KeptValues.h"
#include "export/OutfileBuffer.h"
#include "export/RowFormat.h"
#include "platform/support/BList.h"

// Files taken from the walk at a time: large enough that the threads seldom
// wait for each other at a batch's end, small enough to stay a few MiB.
inline constexpr size_t kStreamBatchFiles = 16384;
// Cells (files times chosen names) held at a time: a batch of a wide table
// takes fewer files, so that memory stays the same however many names there
// are, not only however many files.
inline constexpr size_t kStreamBatchCells = 262144;
// Cells one worker reads at a time.
inline constexpr size_t kStreamBlockCells = 2048;

// The files of one batch of a table of `columns` chosen names: at most
// mostFiles, at most kStreamBatchCells cells, and one file at least.
size_t BatchFilesFor(size_t columns, size_t mostFiles);

struct StreamOptions {
  std::function<void(size_t filesDone)> progress;
  std::function<void(const std::string& shownName)> vanished;
  std::function<void(const std::string& shownName, status_t problem)> unreadable;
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
  // The values the collection of this list kept, or null.
  const KeptValues* kept = nullptr;
  size_t batchFiles = kStreamBatchFiles;
};

size_t StreamFileList(const BList& files, const std::vector<std::string>& names,
                      const RowFormat& format, OutfileBuffer& out,
                      const FileListOptions& options = {});
