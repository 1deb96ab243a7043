// The attribute table: column 0 holds "File" and the leaf names, column k the
// k-th chosen attribute name and one value text per file.
//
// Each file is opened once and each chosen attribute is read by its name,
// so the work is one node and one or two attribute reads per cell, instead
// of listing every file's attribute names once per chosen attribute. The
// table comes out the same: names match exactly, as the file system's
// names do. Large inputs are read by a few threads, each filling the rows
// of its own files; the table and the printed lines do not depend on it.

#include <cstdio>
#include <vector>

#include "app/mytbtApp.h"
#include "export/ValueFormatting.h"
#include "platform/storage/BNode.h"
#include "platform/storage/StorageDefs.h"
#include "platform/support/ParallelBlocks.h"

namespace {

using Column = std::vector<BString*>;

constexpr char kVanishedLine[] = "Entry does not exist.\n";
// Files read by one worker at a time.
constexpr size_t kFilesPerBlock = 128;

void DeleteCells(Column& column) {
  for (BString* cell : column) delete cell;
  column.clear();
}

// Resizes the table; the cells of dropped columns are released.
void ResizeTable(std::vector<Column>& table, size_t columns) {
  for (size_t k = columns; k < table.size(); k++) DeleteCells(table[k]);
  table.resize(columns);
}

// The value text of one attribute of node, or null (a missing cell) when the
// node has no attribute of that name or it cannot be read.
BString* NewValueCell(const BNode& node, const char* name) {
  attr_info info;
  if (node.GetAttrInfo(name, &info) != B_OK) return nullptr;

  char buffer[kMaxValueReadLength];
  const size_t length = ValueReadLength(info.type);
  ssize_t read = 0;
  if (length > 0) read = node.ReadAttr(name, info.type, 0, buffer, length);
  const size_t valid = read > 0 ? static_cast<size_t>(read) : 0;
  return new BString(FormatAttributeValue(info.type, buffer, valid));
}

// Fills the value cells of rows of the table, one file at a time; the cells
// of different files are different slots, so blocks of files may be filled
// on different threads at once.
class RowFiller {
 public:
  RowFiller(const BList& files, const std::vector<const char*>& names, std::vector<Column>& table)
      : fFiles(files), fNames(names), fTable(table) {}

  // Files begin to end (row f + 1 for file f); vanished[f] is set for a file
  // that no longer exists.
  void Fill(size_t begin, size_t end, std::vector<uint8>& vanished) const {
    for (size_t f = begin; f < end; f++) {
      const auto* entry = static_cast<const BEntry*>(fFiles.ItemAt(static_cast<int32>(f)));
      BNode node;
      if (entry != nullptr) node.SetTo(entry);
      const bool open = node.InitCheck() == B_OK;
      if (!open && (entry == nullptr || !entry->Exists())) vanished[f] = 1;
      for (size_t t = 0; t < fNames.size(); t++) {
        fTable[t + 1][f + 1] = open ? NewValueCell(node, fNames[t]) : nullptr;
      }
    }
  }

 private:
  const BList& fFiles;
  const std::vector<const char*>& fNames;
  std::vector<Column>& fTable;
};


}  // namespace

void mytbtApp::CopyFilenamesToVector() {
  BAutolock lock(sharedStateLock);
  const int32 fileCount = fileList != nullptr ? fileList->CountItems() : 0;
  ResizeTable(attrVector, static_cast<size_t>(fileCount) + 1);

  Column& names = attrVector[0];
  names.reserve(names.size() + static_cast<size_t>(fileCount) + 1);
  names.push_back(new BString("File"));
  for (int32 i = 0; i < fileCount; i++) {
    char leaf[B_FILE_NAME_LENGTH] = {};
    const auto* entry = static_cast<const BEntry*>(fileList->ItemAt(i));
    if (entry != nullptr) entry->GetName(leaf);
    names.push_back(new BString(leaf));
  }
}

void mytbtApp::CopyAttributesToVector() {
  BAutolock lock(sharedStateLock);
  const int32 attrCount = activeTypesList != nullptr ? activeTypesList->CountItems() : 0;
  const size_t fileCount = fileList != nullptr ? static_cast<size_t>(fileList->CountItems()) : 0;
  ResizeTable(attrVector, static_cast<size_t>(attrCount) + 1);

  std::vector<const char*> names;
  names.reserve(static_cast<size_t>(attrCount));
  for (int32 t = 0; t < attrCount; t++) {
    const auto* name = static_cast<const BString*>(activeTypesList->ItemAt(t));
    names.push_back(name != nullptr ? name->String() : "");
    Column& column = attrVector[t + 1];
    DeleteCells(column);
    column.assign(fileCount + 1, nullptr);
    column[0] = new BString(names.back());
  }
  if (attrCount == 0 || fileCount == 0) return;

  const RowFiller filler(*fileList, names, attrVector);
  std::vector<uint8> vanished(fileCount, 0);
  ForEachBlock(fileCount, kFilesPerBlock,
               [&](size_t begin, size_t end) { filler.Fill(begin, end, vanished); });

  // Every line is the same text, so printing them file by file gives what a
  // pass per column would print.
  bool printed = false;
  for (size_t f = 0; f < fileCount; f++) {
    if (vanished[f] == 0) continue;
    for (int32 t = 0; t < attrCount; t++) std::fputs(kVanishedLine, stdout);
    printed = true;
  }
  if (printed) std::fflush(stdout);
}
