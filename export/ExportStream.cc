#include "export/ExportStream.h"

#include <algorithm>
#include <optional>

#include "export/RowReader.h"
#include "platform/storage/StorageDefs.h"
#include "platform/support/ParallelBlocks.h"

namespace {

// Files read by one worker at a time, at most.
constexpr size_t kFilesPerBlock = 128;

// The files of one worker's block for a table of `columns` chosen names.
size_t BlockFilesFor(size_t columns) {
  return std::clamp<size_t>(kStreamBlockCells / std::max<size_t>(columns, 1), 1, kFilesPerBlock);
}

// The chosen names as C texts, for the row readers.
std::vector<const char*> NameTexts(const std::vector<std::string>& names) {
  std::vector<const char*> texts;
  texts.reserve(names.size());
  for (const std::string& name : names) texts.push_back(name.c_str());
  return texts;
}

// The rows of `count` files, the first being file `firstIndex` of the input,
// read in blocks on a few threads (each block into its own text) and then
// appended to out in order. entryAt(f) and nameAt(f, leaf) give file f of
// the batch and the name its row shows (leaf: a buffer of
// B_FILE_NAME_LENGTH bytes the name may be put in); both are called on the
// workers; extrasAt(f), null or what a read of the file's contents adds,
// too. Sets vanished[f] for each file whose entry no longer exists, and
// problems[f] to the reason a file's values could not be read (else B_OK).
// With kept (and keptColumns, its columns for names), a file whose kept
// values still hold is not read.
template <typename EntryAt, typename NameAt, typename ExtrasAt>
void AppendBatchRows(size_t count, size_t firstIndex, EntryAt entryAt, NameAt nameAt,
                     ExtrasAt extrasAt,
                     const std::vector<std::string>& names,
                     const std::vector<const char*>& nameTexts, const RowFormat& format,
                     OutfileBuffer& out, std::vector<uint8>& vanished,
                     std::vector<status_t>& problems, const KeptValues* kept = nullptr,
                     const KeptValues::Columns* keptColumns = nullptr) {
  const size_t blockFiles = BlockFilesFor(names.size());
  std::vector<std::string> blockTexts((count + blockFiles - 1) / blockFiles);
  vanished.assign(count, 0);
  problems.assign(count, B_OK);
  ForEachBlock(count, blockFiles, [&](size_t begin, size_t end) {
    std::string& text = blockTexts[begin / blockFiles];
    RowReader row(nameTexts, format.ReadsWholeValues());
    std::optional<KeptValues::Reader> keptReader;
    if (kept != nullptr && keptColumns != nullptr) keptReader.emplace(*kept, *keptColumns);
    char leaf[B_FILE_NAME_LENGTH];
    for (size_t f = begin; f < end; f++) {
      format.AppendRowStart(text, firstIndex + f, nameAt(f, leaf));
      // Without a chosen name a row is its file name: nothing to open.
      const bool exists =
          nameTexts.empty() || row.Read(
                                   entryAt(f),
                                   [&](size_t t, const ValueReader* value) {
                                     format.AppendValue(text, t, names[t], value);
                                   },
                                   extrasAt(f), keptReader ? &*keptReader : nullptr,
                                   firstIndex + f);
      format.AppendRowEnd(text);
      if (!exists) vanished[f] = 1;
      if (!nameTexts.empty()) problems[f] = row.Problem();
    }
  });
  for (std::string& text : blockTexts) {
    out.Append(text);
    std::string().swap(text);  // the batch's texts go as they are written
    out.FlushIfFull();
  }
}

}  // namespace

size_t BatchFilesFor(size_t columns, size_t mostFiles) {
  return std::clamp<size_t>(kStreamBatchCells / std::max<size_t>(columns, 1), 1,
                            std::max<size_t>(mostFiles, 1));
}

size_t StreamExport(InputWalk& walk, const std::vector<std::string>& names,
                    const RowFormat& format, OutfileBuffer& out,
                    const StreamOptions& options) {
  const std::vector<const char*> nameTexts = NameTexts(names);
  format.AppendStart(out.Text(), names);
  size_t done = 0;
  EntryBatch batch;
  std::vector<uint8> vanished;
  std::vector<status_t> problems;
  std::vector<FileExtras> extras;
  const size_t batchFiles = BatchFilesFor(names.size(), options.batchFiles);
  while (walk.NextBatch(&batch, batchFiles)) {
    const size_t count = batch.Count();
    extras.clear();
    if (options.readExtras) options.readExtras(batch, &extras);
    AppendBatchRows(
        count, done, [&](size_t f) { return &batch.entries[f]; },
        [&](size_t f, char*) -> std::string_view { return batch.shownNames[f]; },
        [&](size_t f) -> const FileExtras* { return f < extras.size() ? &extras[f] : nullptr; },
        names, nameTexts, format, out, vanished, problems);
    for (size_t f = 0; f < count; f++) {
      if (vanished[f] != 0 && options.vanished) options.vanished(batch.shownNames[f]);
      if (problems[f] != B_OK && options.unreadable) {
        options.unreadable(batch.shownNames[f], problems[f]);
      }
    }
    done += count;
    if (options.progress) options.progress(done);
  }
  format.AppendEnd(out.Text(), done);
  out.Flush();
  return done;
}

size_t StreamFileList(const BList& files, const std::vector<std::string>& names,
                      const RowFormat& format, OutfileBuffer& out,
                      const FileListOptions& options) {
  const std::vector<const char*> nameTexts = NameTexts(names);
  const size_t fileCount = static_cast<size_t>(files.CountItems());
  const size_t batchFiles =
      BatchFilesFor(names.size(), options.batchFiles > 0 ? options.batchFiles : kStreamBatchFiles);
  auto entryAt = [&](size_t index) {
    return static_cast<const BEntry*>(files.ItemAt(static_cast<int32>(index)));
  };
  format.AppendStart(out.Text(), names);
  size_t vanishedCount = 0;
  std::vector<uint8> vanished;
  std::vector<status_t> problems;  // the window shows such values as missing
  std::optional<KeptValues::Columns> keptColumns;
  if (options.kept != nullptr) keptColumns.emplace(*options.kept, names);
  // A list of more than one batch is told it has begun.
  if (options.progress && fileCount > batchFiles) options.progress(0, fileCount);
  for (size_t first = 0; first < fileCount; first += batchFiles) {
    const size_t count = std::min(batchFiles, fileCount - first);
    AppendBatchRows(
        count, first, [&](size_t f) { return entryAt(first + f); },
        [&](size_t f, char* leaf) -> std::string_view {
          if (options.shownNames != nullptr && first + f < options.shownNames->size()) {
            return (*options.shownNames)[first + f];
          }
          leaf[0] = '\0';
          const BEntry* entry = entryAt(first + f);
          if (entry != nullptr) entry->GetName(leaf);
          return leaf;
        },
        [&](size_t f) -> const FileExtras* {
          const size_t index = first + f;
          return options.extras != nullptr && index < options.extras->size()
                     ? &(*options.extras)[index]
                     : nullptr;
        },
        names, nameTexts, format, out, vanished, problems, options.kept,
        keptColumns ? &*keptColumns : nullptr);
    for (size_t f = 0; f < count; f++) {
      if (vanished[f] != 0 || (options.gone && options.gone(first + f))) {
        vanishedCount++;
      }
    }
    if (options.progress) options.progress(first + count, fileCount);
  }
  format.AppendEnd(out.Text(), fileCount);
  out.Flush();
  return vanishedCount;
}
