// RowReader: reads the chosen attributes of one file for its row.
//
// The entry's node is opened once and each name read directly (no listing
// of the file's names). Read calls cell(t, value) for each name t in order,
// value null when the file lacks that attribute or cannot be read, and
// returns false when the entry no longer exists (every cell then missing).
// Problem() then tells why an existing file's values could not be read (no
// permission, a disk error), B_OK when nothing but absence kept a value out.
// With extras (what a read of the file's contents adds), a name it holds a
// value for shows that value, and a name it hides shows as missing.
// With kept values (KeptValues.h) that still hold for the file at that index
// of the list, the stored values are taken from them instead of the file.
// The names must outlive the reader. Not thread-safe: one reader per thread.
#pragma once

#include <vector>

#include "export/FileExtras.h"
#include "export/KeptValues.h"
#include "export/ValueReader.h"
#include "platform/storage/BEntry.h"
#include "platform/storage/BNode.h"

class RowReader {
 public:
  // whole: read every value whole instead of up to its type's read length.
  explicit RowReader(const std::vector<const char*>& names, bool whole = false)
      : fNames(names), fWhole(whole) {}

  template <typename Cell>
  bool Read(const BEntry* entry, Cell&& cell, const FileExtras* extras = nullptr,
            KeptValues::Reader* kept = nullptr, size_t index = 0) {
    fProblem = B_OK;
    if (kept != nullptr && entry != nullptr && kept->Holds(index, *entry)) {
      for (size_t t = 0; t < fNames.size(); t++) {
        const TypedAttribute* extra = extras != nullptr ? extras->ValueOf(fNames[t]) : nullptr;
        const KeptValues::Value* value =
            extras != nullptr && extras->Hides(fNames[t]) ? nullptr : kept->ValueAt(t);
        if (extra != nullptr) {
          fValue.Take(extra->type, extra->bytes, fWhole);
        } else if (value != nullptr) {
          fValue.Take(value->type, value->bytes, fWhole);
        }
        cell(t, extra != nullptr || value != nullptr ? &fValue : nullptr);
      }
      return true;
    }
    BNode node;
    if (entry != nullptr) node.SetTo(entry);
    // A row asks for every column's name; a file often has few of them.
    node.ListAfterMiss();
    const bool open = node.InitCheck() == B_OK;
    for (size_t t = 0; t < fNames.size(); t++) {
      const TypedAttribute* extra = extras != nullptr ? extras->ValueOf(fNames[t]) : nullptr;
      bool found;
      if (extra != nullptr) {
        fValue.Take(extra->type, extra->bytes, fWhole);
        found = true;
      } else {
        found = open && (extras == nullptr || !extras->Hides(fNames[t])) &&
                fValue.Read(node, fNames[t], fWhole, &fProblem);
      }
      cell(t, found ? &fValue : nullptr);
    }
    const bool exists = open || (entry != nullptr && entry->Exists());
    if (!open && exists && node.InitCheck() != B_ENTRY_NOT_FOUND) fProblem = node.InitCheck();
    return exists;
  }

  status_t Problem() const { return fProblem; }

 private:
  const std::vector<const char*>& fNames;
  bool fWhole;
  ValueReader fValue;
  status_t fProblem = B_OK;
};
