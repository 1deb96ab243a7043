#include "export/ExportStream.h"

#include "export/RowReader.h"
#include "platform/support/ParallelBlocks.h"

namespace {

// Files read by one worker at a time.
constexpr size_t kFilesPerBlock = 128;

}  // namespace

size_t StreamExport(InputWalk& walk, const std::vector<std::string>& names,
                    const RowFormat& format, OutfileBuffer& out,
                    const StreamOptions& options) {
  std::vector<const char*> nameTexts;
  nameTexts.reserve(names.size());
  for (const std::string& name : names) nameTexts.push_back(name.c_str());

  format.AppendStart(out.Text(), names);
  size_t done = 0;
  EntryBatch batch;
  std::vector<std::string> blockTexts;
  while (walk.NextBatch(&batch, options.batchFiles)) {
    const size_t count = batch.Count();
    blockTexts.assign((count + kFilesPerBlock - 1) / kFilesPerBlock, std::string());
    std::vector<uint8> vanished(count, 0);
    ForEachBlock(count, kFilesPerBlock, [&](size_t begin, size_t end) {
      std::string& text = blockTexts[begin / kFilesPerBlock];
      RowReader row(nameTexts, format.ReadsWholeValues());
      for (size_t f = begin; f < end; f++) {
        format.AppendRowStart(text, done + f, batch.shownNames[f]);
        // Without a chosen name a row is its file name: nothing to open.
        const bool exists =
            nameTexts.empty() ||
            row.Read(&batch.entries[f], [&](size_t t, const ValueReader* value) {
              format.AppendValue(text, t, names[t], value);
            });
        format.AppendRowEnd(text);
        if (!exists) vanished[f] = 1;
      }
    });
    for (const std::string& text : blockTexts) {
      out.Append(text);
      out.FlushIfFull();
    }
    if (options.vanished) {
      for (size_t f = 0; f < count; f++) {
        if (vanished[f] != 0) options.vanished(batch.shownNames[f]);
      }
    }
    done += count;
    if (options.progress) options.progress(done);
  }
  format.AppendEnd(out.Text(), done);
  out.Flush();
  return done;
}
