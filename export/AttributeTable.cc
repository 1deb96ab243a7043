// Each file is opened once and each chosen attribute is read by its name,
// so the work is one node and one or two attribute reads per cell, instead
// of listing every file's attribute names once per chosen attribute. The
// table comes out the same: names match exactly, as the file system's
// names do.
#include "export/AttributeTable.h"

#include "export/RowReader.h"
#include "platform/storage/BEntry.h"
#include "platform/storage/StorageDefs.h"
#include "platform/support/ParallelBlocks.h"

namespace {

// Files read by one worker at a time.
constexpr size_t kFilesPerBlock = 128;

void DeleteCells(AttributeColumn& column) {
  for (BString* cell : column) delete cell;
  column.clear();
}

// Resizes the table; the cells of dropped columns are released.
void ResizeTable(AttributeTable& table, size_t columns) {
  for (size_t k = columns; k < table.size(); k++) DeleteCells(table[k]);
  table.resize(columns);
}

const BEntry* EntryAt(const BList& files, size_t index) {
  return static_cast<const BEntry*>(files.ItemAt(static_cast<int32>(index)));
}

// The cell of a value as read; null for a missing one.
BString* NewValueCell(const ValueReader* value) {
  return value != nullptr ? new BString(value->Text()) : nullptr;
}

}  // namespace

void FillFileNameColumn(const BList& files, AttributeTable& table,
                        const std::vector<std::string>* shownNames) {
  const size_t fileCount = static_cast<size_t>(files.CountItems());
  ResizeTable(table, fileCount + 1);
  AttributeColumn& names = table[0];
  names.reserve(names.size() + fileCount + 1);
  names.push_back(new BString("File"));
  for (size_t i = 0; i < fileCount; i++) {
    if (shownNames != nullptr && i < shownNames->size()) {
      names.push_back(new BString((*shownNames)[i].c_str()));
      continue;
    }
    char leaf[B_FILE_NAME_LENGTH] = {};
    const BEntry* entry = EntryAt(files, i);
    if (entry != nullptr) entry->GetName(leaf);
    names.push_back(new BString(leaf));
  }
}

std::vector<bool> FillAttributeColumns(const BList& files, const std::vector<const char*>& names,
                                       AttributeTable& table,
                                       const std::vector<FileExtras>* extras) {
  const size_t fileCount = static_cast<size_t>(files.CountItems());
  ResizeTable(table, names.size() + 1);
  for (size_t t = 0; t < names.size(); t++) {
    AttributeColumn& column = table[t + 1];
    DeleteCells(column);
    column.assign(fileCount + 1, nullptr);
    column[0] = new BString(names[t]);
  }
  // One byte per file, so that blocks on different threads never share a word.
  std::vector<uint8> vanished(fileCount, 0);
  if (!names.empty()) {
    ForEachBlock(fileCount, kFilesPerBlock, [&](size_t begin, size_t end) {
      RowReader row(names);
      for (size_t f = begin; f < end; f++) {
        const bool exists = row.Read(
            EntryAt(files, f),
            [&](size_t t, const ValueReader* value) { table[t + 1][f + 1] = NewValueCell(value); },
            extras != nullptr && f < extras->size() ? &(*extras)[f] : nullptr);
        if (!exists) vanished[f] = 1;
      }
    });
  }
  return std::vector<bool>(vanished.begin(), vanished.end());
}
