// The table readers of `tbt-attr apply`, for any bytes. Beyond not crashing:
// every row has one cell per name, and a table read is written again the
// way the export writes it (its quoting, its JSON strings) and reads back
// to the same table, so that what apply reads is what export meant.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "export/Escaping.h"
#include "export/JsonText.h"
#include "tests/fuzz/FuzzCheck.h"
#include "tests/fuzz/FuzzInput.h"
#include "tools/JsonTableReader.h"
#include "tools/SeparatedTableReader.h"

namespace {

bool SameTables(const ReadTable& a, const ReadTable& b) {
  if (a.names != b.names || a.rows.size() != b.rows.size()) return false;
  for (size_t r = 0; r < a.rows.size(); r++) {
    if (a.rows[r].file != b.rows[r].file || a.rows[r].cells != b.rows[r].cells) return false;
  }
  return true;
}

void CheckShape(const ReadTable& table) {
  for (const ReadTable::Row& row : table.rows) {
    Check(row.cells.size() == table.names.size(), "every row has one cell per name");
  }
}

std::string SeparatedText(const ReadTable& table, std::string_view separator) {
  std::string text;
  AppendSeparatedField(text, kFileColumnName, separator);
  for (const std::string& name : table.names) {
    text.append(separator);
    AppendSeparatedField(text, name, separator);
  }
  for (const ReadTable::Row& row : table.rows) {
    text.push_back('\n');
    AppendSeparatedField(text, row.file, separator);
    for (const std::optional<std::string>& cell : row.cells) {
      text.append(separator);
      AppendSeparatedField(text, cell.value_or(" "), separator);
    }
  }
  return text;
}

std::string JsonText(const ReadTable& table) {
  std::string text = "[";
  for (size_t r = 0; r < table.rows.size(); r++) {
    text.append(r == 0 ? "\n{\"file\": " : ",\n{\"file\": ");
    AppendJsonString(text, table.rows[r].file);
    text.append(", \"attributes\": {");
    for (size_t c = 0; c < table.names.size(); c++) {
      if (c > 0) text.append(", ");
      AppendJsonString(text, table.names[c]);
      text.append(": ");
      if (table.rows[r].cells[c]) {
        AppendJsonString(text, *table.rows[r].cells[c]);
      } else {
        text.append("null");
      }
    }
    text.append("}}");
  }
  text.append("\n]\n");
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzInput input(data, size);
  const std::string separator(input.Text(4));
  const std::string_view text = input.Rest();
  ReadTable table;
  std::string problem;

  // The separator read off the heading.
  if (ReadSeparatedTable(text, std::nullopt, &table, &problem)) CheckShape(table);

  // A separator given: the export's own quoting reads back unchanged. A
  // separator holding a quote or a line end cannot be quoted around.
  const bool quotable = !separator.empty() && separator.find_first_of("\"\r\n") == std::string::npos;
  if (quotable && ReadSeparatedTable(text, separator, &table, &problem)) {
    CheckShape(table);
    ReadTable again;
    const bool reread = ReadSeparatedTable(SeparatedText(table, separator), separator, &again,
                                           &problem);
    // A table of names without rows, or rows of one blank field, may read
    // as fewer rows: compare only where nothing was blank.
    bool blankRows = false;
    for (const ReadTable::Row& row : table.rows) blankRows |= row.file.empty() && row.cells.empty();
    Check(reread, "a table written as the export writes it reads back");
    Check(blankRows || SameTables(table, again), "a separated table reads back the same");
  }

  if (ReadJsonTable(text, &table, &problem)) {
    CheckShape(table);
    ReadTable again;
    Check(ReadJsonTable(JsonText(table), &again, &problem), "a JSON table written again reads");
    Check(SameTables(table, again), "a JSON table reads back the same");
  }
  return 0;
}
