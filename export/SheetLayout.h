// SheetLayout: lays the rows of a table out into the sheets of a SheetBook.
//
// The first row is the header. Each sheet holds at most rowsPerSheet rows,
// its own copy of the header included; the rows go on in "Table 2",
// "Table 3", ... after "Table 1". The column widths fit the header and the
// first kWidthRows rows, which are held until the widths are known (or the
// table ends). The book must outlive the layout. Not thread-safe.
#pragma once

#include <vector>

#include "export/SheetBook.h"

// The most rows a sheet can hold in either spreadsheet format.
inline constexpr size_t kSheetRowLimit = 1048576;

class SheetLayout {
 public:
  static constexpr size_t kWidthRows = 100;

  SheetLayout(SheetBook& book, size_t rowsPerSheet);

  void AddRow(const std::vector<SheetCell>& row);
  // Writes the rows held and ends the last sheet.
  void Finish();

 private:
  // Sets the widths from the rows held, starts the first sheet and writes them.
  void Begin();
  void WriteRow(const std::vector<SheetCell>& row);
  void StartSheet();

  SheetBook& fBook;
  size_t fRowsPerSheet;
  std::vector<SheetCell> fHeader;
  bool fHaveHeader = false;
  std::vector<std::vector<SheetCell>> fHeld;
  std::vector<double> fWidths;
  bool fStarted = false;
  size_t fSheets = 0;
  size_t fSheetRows = 0;  // in the current sheet, its header included
};
