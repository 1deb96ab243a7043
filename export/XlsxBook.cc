// The Office Open XML writer: libxlsxwriter in its constant-memory mode,
// which writes each row out when the next begins.
#include <xlsxwriter.h>

#include <cstdlib>
#include <filesystem>

#include "export/SheetBook.h"

namespace {

// Writes strictly forward: fRow only grows, because a row already flushed cannot be reopened.
// Errors do not stop the writing; the first one is kept in fError and comes out as the result of
// Close.
class XlsxBook : public SheetBook {
 public:
  explicit XlsxBook(const std::string& path) {
    lxw_workbook_options options = {};
    options.constant_memory = LXW_TRUE;
    // Without zip64 the package would be bound by the 4 GB limits of the plain zip format.
    options.use_zip64 = LXW_TRUE;
    // Its row files beside the package, in the same private folder.
    fFolder = std::filesystem::path(path).parent_path().string();
    options.tmpdir = fFolder.data();
    fBook = workbook_new_opt(path.c_str(), &options);
    // With no workbook, StartSheet returns early, fSheet stays null so rows are dropped, and Close
    // reports B_ERROR.
    if (fBook == nullptr) return;
    fBold = workbook_add_format(fBook);
    format_set_bold(fBold);
    fDate = NumberFormat("yyyy-mm-dd");
    fDateTime = NumberFormat("yyyy-mm-dd hh:mm:ss");
    fDuration = NumberFormat("[h]:mm:ss");
  }

  ~XlsxBook() override {
    // Reached with a workbook only when Close was not called; closing also frees the library's
    // memory.
    if (fBook != nullptr) workbook_close(fBook);
  }

  void StartSheet(const std::string& name, const std::vector<double>& widths,
                  const std::vector<SheetCell>& header) override {
    if (fBook == nullptr) return;
    fSheet = workbook_add_worksheet(fBook, name.c_str());
    // The null sheet turns the following AddRow and EndSheet calls into no-ops, while the recorded
    // error makes Close fail.
    if (fSheet == nullptr) return Fail(LXW_ERROR_MEMORY_MALLOC_FAILED);
    for (size_t c = 0; c < widths.size() && c < LXW_COL_MAX; c++) {
      const auto column = static_cast<lxw_col_t>(c);
      worksheet_set_column(fSheet, column, column, widths[c], nullptr);
    }
    worksheet_freeze_panes(fSheet, 1, 0);
    // The header takes row 0 and WriteCells moves on, so the first AddRow lands in row 1, just
    // below the frozen pane.
    fRow = 0;
    WriteCells(header, fBold);
  }

  void AddRow(const std::vector<SheetCell>& row) override { WriteCells(row, nullptr); }

  void EndSheet(size_t rows, size_t columns) override {
    if (fSheet == nullptr || columns == 0) return;
    // Turns a count into a zero-based index after capping it at the format's column limit: 3
    // columns give 2. A count of 0 has already returned, as it would wrap here.
    const lxw_col_t lastColumn = static_cast<lxw_col_t>(std::min<size_t>(columns, LXW_COL_MAX) - 1);
    Check(worksheet_autofilter(fSheet, 0, 0, static_cast<lxw_row_t>(rows - 1), lastColumn));
  }

  status_t Close() override {
    if (fBook == nullptr) return B_ERROR;
    const lxw_error closed = workbook_close(fBook);
    // workbook_close frees the workbook even when it fails, so the pointer is cleared to keep the
    // destructor from closing it again.
    fBook = nullptr;
    // An earlier cell or sheet error outranks a successful close: the package may exist but lack
    // data.
    if (fError != LXW_NO_ERROR) return B_ERROR;
    return closed == LXW_NO_ERROR ? B_OK : closed == LXW_ERROR_CREATING_XLSX_FILE ? B_IO_ERROR
                                                                                   : B_ERROR;
  }

 private:
  lxw_format* NumberFormat(const char* pattern) {
    lxw_format* format = workbook_add_format(fBook);
    format_set_num_format(format, pattern);
    return format;
  }

  // Keeps the first error only, since later ones may merely follow from it.
  void Fail(lxw_error error) {
    if (fError == LXW_NO_ERROR) fError = error;
  }
  void Check(lxw_error error) {
    if (error != LXW_NO_ERROR) Fail(error);
  }

  // Cells past the column limit are dropped without an error. textFormat reaches text cells alone;
  // numbers, booleans and dates ignore it, even in a header.
  void WriteCells(const std::vector<SheetCell>& row, lxw_format* textFormat) {
    if (fSheet == nullptr) return;
    for (size_t c = 0; c < row.size() && c < LXW_COL_MAX; c++) {
      const auto column = static_cast<lxw_col_t>(c);
      const SheetCell& cell = row[c];
      switch (cell.kind) {
        case SheetCellKind::kEmpty:
          // Nothing is written, but the column index still advances, so later cells keep their
          // places.
          break;
        case SheetCellKind::kText:
          Check(worksheet_write_string(fSheet, fRow, column, cell.text.c_str(), textFormat));
          break;
        case SheetCellKind::kNumber:
          Check(worksheet_write_number(fSheet, fRow, column, cell.number, nullptr));
          break;
        case SheetCellKind::kBoolean:
          Check(worksheet_write_boolean(fSheet, fRow, column, cell.number != 0, nullptr));
          break;
        case SheetCellKind::kDuration:
          // Spreadsheets count time in days, hence seconds over 86400: 5400 becomes 0.0625 and
          // shows as 1:30:00. The [h] pattern lets hours run past 24.
          Check(worksheet_write_number(fSheet, fRow, column, cell.number / 86400, fDuration));
          break;
        case SheetCellKind::kDate:
        case SheetCellKind::kDateTime: {
          const char* text = cell.text.c_str();
          // Relies on fixed positions, as in "2024-03-09 14:05:07": month at 5, day at 8, hour at
          // 11, minute at 14, second at 17. atoi stops at the first character that is no digit, so
          // no substrings are needed.
          lxw_datetime when = {std::atoi(text), std::atoi(text + 5), std::atoi(text + 8), 0, 0, 0};
          if (cell.kind == SheetCellKind::kDateTime) {
            when.hour = std::atoi(text + 11);
            when.min = std::atoi(text + 14);
            // The seconds field is a double, so a fraction in the text is kept.
            when.sec = std::strtod(text + 17, nullptr);
          }
          lxw_format* format = cell.kind == SheetCellKind::kDate ? fDate : fDateTime;
          Check(worksheet_write_datetime(fSheet, fRow, column, &when, format));
          break;
        }
      }
    }
    // Advances even for an empty row or after a failed cell, which keeps later rows at their
    // expected positions.
    fRow++;
  }

  std::string fFolder;
  lxw_workbook* fBook = nullptr;
  lxw_worksheet* fSheet = nullptr;
  lxw_format* fBold = nullptr;
  lxw_format* fDate = nullptr;
  lxw_format* fDateTime = nullptr;
  lxw_format* fDuration = nullptr;
  lxw_row_t fRow = 0;
  lxw_error fError = LXW_NO_ERROR;
};

}  // namespace

std::unique_ptr<SheetBook> NewXlsxBook(const std::string& path) {
  return std::make_unique<XlsxBook>(path);
}
