// The attribute table: column 0 holds "File" and the leaf names, column k the
// k-th chosen attribute name and one value text per file.
//
// Each file is opened once and each chosen attribute is read by its name,
// so the work is one node and at most two attribute calls per cell, instead
// of listing every file's attribute names once per chosen attribute. The
// table comes out the same: names match exactly, as the file system's
// names do.

#include <cstdio>
#include <string_view>
#include <vector>

#include "app/mytbtApp.h"
#include "export/ValueFormatting.h"
#include "platform/storage/BNode.h"
#include "platform/storage/StorageDefs.h"

namespace {

using Column = std::vector<BString*>;

constexpr char kVanishedLine[] = "Entry does not exist.\n";

void DeleteCells(Column& column) {
  for (BString* cell : column) delete cell;
  column.clear();
}

// Resizes the table; the cells of dropped columns are released.
void ResizeTable(std::vector<Column>& table, size_t columns) {
  for (size_t k = columns; k < table.size(); k++) DeleteCells(table[k]);
  table.resize(columns);
}

// The value text of one attribute of node, or a copy of emptyChars when the
// node has no attribute of that name or it cannot be read.
BString* NewValueCell(const BNode& node, const char* name, const BString& emptyChars) {
  attr_info info;
  if (node.GetAttrInfo(name, &info) != B_OK) return new BString(emptyChars);

  char buffer[kMaxValueReadLength];
  const size_t length = ValueReadLength(info.type);
  ssize_t read = 0;
  if (length > 0) read = node.ReadAttr(name, info.type, 0, buffer, length);
  const size_t valid = read > 0 ? static_cast<size_t>(read) : 0;
  return new BString(FormatAttributeValue(info.type, buffer, valid));
}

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
  const int32 fileCount = fileList != nullptr ? fileList->CountItems() : 0;
  ResizeTable(attrVector, static_cast<size_t>(attrCount) + 1);

  std::vector<const char*> names;
  names.reserve(static_cast<size_t>(attrCount));
  for (int32 t = 0; t < attrCount; t++) {
    const auto* name = static_cast<const BString*>(activeTypesList->ItemAt(t));
    names.push_back(name != nullptr ? name->String() : "");
    Column& column = attrVector[t + 1];
    DeleteCells(column);
    column.reserve(static_cast<size_t>(fileCount) + 1);
    column.push_back(new BString(names.back()));
  }
  if (attrCount == 0) return;

  for (int32 f = 0; f < fileCount; f++) {
    const auto* entry = static_cast<const BEntry*>(fileList->ItemAt(f));
    BNode node;
    if (entry != nullptr) node.SetTo(entry);
    if (node.InitCheck() != B_OK) {
      // A vanished entry keeps its row, and is reported once per column.
      const bool vanished = entry == nullptr || !entry->Exists();
      for (int32 t = 0; t < attrCount; t++) {
        if (vanished) std::fputs(kVanishedLine, stdout);
        attrVector[t + 1].push_back(new BString(emptyChars));
      }
      if (vanished) std::fflush(stdout);
      continue;
    }
    for (int32 t = 0; t < attrCount; t++)
      attrVector[t + 1].push_back(NewValueCell(node, names[t], emptyChars));
  }
}
