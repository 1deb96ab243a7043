// SheetBook: a spreadsheet file being written sheet by sheet, row by row,
// in the order the calls come: StartSheet, AddRow for each row, EndSheet,
// perhaps the next sheet, then Close. Rows are written as they come (memory
// does not grow with them). The header row is bold, frozen and carries an
// autofilter over the sheet's rows.
//
// The writers: NewXlsxBook (Office Open XML, libxlsxwriter's constant-memory
// mode) and NewOdsBook (OpenDocument). Each writes the file at path, which
// must stay free for it until Close. Not thread-safe.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "export/SheetCell.h"
#include "platform/support/SupportDefs.h"

class SheetBook {
 public:
  virtual ~SheetBook() = default;

  // A new sheet with its column widths (in characters) and its header row.
  virtual void StartSheet(const std::string& name, const std::vector<double>& widths,
                          const std::vector<SheetCell>& header) = 0;
  virtual void AddRow(const std::vector<SheetCell>& row) = 0;
  // rows: the sheet's rows, its header included.
  virtual void EndSheet(size_t rows, size_t columns) = 0;
  // Completes the file: B_OK, or what kept it from being written whole.
  virtual status_t Close() = 0;
};

std::unique_ptr<SheetBook> NewXlsxBook(const std::string& path);
std::unique_ptr<SheetBook> NewOdsBook(const std::string& path);
