/*
 * Keeps the first row as the header, holds back the rows after it to measure them, then passes
 * everything to the book sheet by sheet. Begin runs once, from AddRow or from Finish, and later
 * rows go straight to WriteRow.
 */
#include "export/SheetLayout.h"

#include <algorithm>
#include <string>

namespace {

// Column widths in characters, within what stays readable on a screen.
constexpr double kNarrowestColumn = 6;
constexpr double kWidestColumn = 60;

}  // namespace

// At least 2, so that a sheet has room for a row below its header.
SheetLayout::SheetLayout(SheetBook& book, size_t rowsPerSheet)
    : fBook(book), fRowsPerSheet(std::max<size_t>(rowsPerSheet, 2)) {}

void SheetLayout::AddRow(const std::vector<SheetCell>& row) {
  if (!fHaveHeader) {
    fHeader = row;
    fHaveHeader = true;
  } else if (fStarted) {
    WriteRow(row);
  } else {
    fHeld.push_back(row);
    if (fHeld.size() >= kWidthRows) Begin();
  }
}

void SheetLayout::Finish() {
  if (!fStarted) Begin();
  fBook.EndSheet(fSheetRows, fHeader.size());
}

void SheetLayout::Begin() {
  fWidths.assign(fHeader.size(), kNarrowestColumn);
  auto widen = [&](const std::vector<SheetCell>& row) {
    for (size_t c = 0; c < row.size() && c < fWidths.size(); c++) {
      const double shown = static_cast<double>(ShownWidth(row[c])) + 2;
      // The current width is the lower bound, so a column only grows: from 6 to 12 for a cell
      // showing 10 characters, still 12 after one showing 3, and 60 after one showing 80.
      fWidths[c] = std::clamp(shown, fWidths[c], kWidestColumn);
    }
  };
  widen(fHeader);
  for (const auto& row : fHeld) widen(row);
  fStarted = true;
  StartSheet();
  for (const auto& row : fHeld) WriteRow(row);
  fHeld = {};
}

void SheetLayout::StartSheet() {
  fSheets++;
  fBook.StartSheet("Table " + std::to_string(fSheets), fWidths, fHeader);
  fSheetRows = 1;
}

void SheetLayout::WriteRow(const std::vector<SheetCell>& row) {
  // With a limit of 3, the header and two rows fill a sheet and the third row opens the next.
  if (fSheetRows >= fRowsPerSheet) {
    fBook.EndSheet(fSheetRows, fHeader.size());
    StartSheet();
  }
  fBook.AddRow(row);
  fSheetRows++;
}
