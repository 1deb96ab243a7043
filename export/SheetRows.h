// Typed rows through the export stream: NewSheetRowFormat types each value
// (SheetCell.h) and puts the rows into the stream's text as records, which
// SheetRowDecoder turns back into rows of cells for a spreadsheet writer.
//
// The first row is the header: "File" (unless the file names are left out)
// and the chosen names, all texts; then one row per file. Values are read
// whole. A record is the cell's kind (one byte), then for a number kind its
// eight bytes, for a text kind a four-byte length and the bytes; a row ends
// with one byte of its own. Host byte order: the records never leave the
// process.
// The format is const and thread-safe; a decoder is not thread-safe.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "export/RowFormat.h"
#include "export/SheetCell.h"

std::unique_ptr<RowFormat> NewSheetRowFormat(bool listFilenames);

class SheetRowDecoder {
 public:
  using RowCallback = std::function<void(const std::vector<SheetCell>& row)>;
  explicit SheetRowDecoder(RowCallback row) : fRow(std::move(row)) {}

  // Takes the next bytes of the stream (records may be split anywhere) and
  // calls the callback for each row they complete.
  void Feed(std::string_view bytes);
  // Whether every byte fed so far belonged to a complete row.
  bool AtRowEnd() const { return fPending.empty() && fCells.empty(); }

 private:
  // Decodes the records at the start of text; returns the bytes used.
  size_t DecodeFrom(std::string_view text);

  RowCallback fRow;
  std::string fPending;
  std::vector<SheetCell> fCells;
};
