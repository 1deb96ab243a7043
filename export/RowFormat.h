// RowFormat: how a streamed export puts its rows into the output text.
//
// The output is AppendStart (with the chosen names), then for each file in
// input order AppendRowStart, AppendValue for each chosen name in order
// (value null when the file lacks it), AppendRowEnd, and at last AppendEnd.
// Rows of different files may be appended on different threads at once,
// each into its own text: the calls must depend only on their arguments.
// Const and thread-safe.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "export/CellFormat.h"
#include "export/ExportTexts.h"
#include "export/ValueReader.h"

class RowFormat {
 public:
  virtual ~RowFormat() = default;

  // Whether values are read whole, not only as far as their text shows.
  virtual bool ReadsWholeValues() const { return false; }

  virtual void AppendStart(std::string& out, const std::vector<std::string>& names) const = 0;
  // index: the file's place in the input, from 0.
  virtual void AppendRowStart(std::string& out, size_t index, std::string_view fileName) const = 0;
  virtual void AppendValue(std::string& out, size_t column, std::string_view name,
                           const ValueReader* value) const = 0;
  virtual void AppendRowEnd(std::string& out) const = 0;
  virtual void AppendEnd(std::string& out, size_t rowCount) const = 0;
};

// The window's table: the heading row, then one row per file, each value the
// text of its type, framed and separated by texts (see ExportTexts.h).
std::unique_ptr<RowFormat> NewTableRowFormat(ExportTexts texts, bool listFilenames);

// A JSON array of objects, one per file: "file", its name (unless left out),
// and "attributes", an object of each attribute the file has (so that no
// attribute name can meet the file's key), with its typed value: numbers as JSON numbers
// (unsigned and 64-bit values exact; a float or double that is not finite as
// the string "inf", "-inf" or "nan"), 'BOOL' as true or false, texts as
// strings (read whole, up to the first NUL), 'RAWT' and binary plain values
// as strings of "0x" and the lowercase hex of every byte.
std::unique_ptr<RowFormat> NewJsonRowFormat(bool listFilenames);
