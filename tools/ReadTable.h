// ReadTable: a table as `tbt-attr export` (or the window) wrote it, read
// back for `tbt-attr apply`: the attribute names of its heading after the
// "File" column, and for each row the file cell and one cell per name.
// A cell is nullopt where the table shows no value (an empty field, the
// one space a TAB-separated export writes for a missing value, a key a
// JSON object lacks, null). Plain values, copied freely.
#pragma once

#include <optional>
#include <string>
#include <vector>

struct ReadTable {
  struct Row {
    size_t line = 0;  // where the row begins in the text, from 1
    std::string file;
    std::vector<std::optional<std::string>> cells;  // one per name
  };
  std::vector<std::string> names;
  std::vector<Row> rows;
  // Read from a spreadsheet: a cell shows what the sheet made of a value
  // (see SheetTableReader.h), which may have lost part of it.
  bool fromSheet = false;
};

// The heading's first column, which holds the files.
inline constexpr char kFileColumnName[] = "File";
