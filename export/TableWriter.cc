/*
 * Writes the table row by row through a buffer into the file, between the header and footer texts.
 * Write errors do not stop the loop; they gather in the buffer's status, which the file's Finish
 * receives at the end.
 */
#include "export/TableWriter.h"

#include <optional>
#include <string>

#include "export/CellFormat.h"
#include "export/OutfileBuffer.h"
#include "export/OutputFile.h"

WriteResult WriteTable(const char* path, const ExportTexts& texts, std::string_view type,
                       const AttributeTable& table, bool listFilenames) {
  OutputFile file(path);
  if (!file.Created()) return WriteResult::kNotCreated;

  const CellFormat cells(texts);
  const size_t rowCount = table.empty() ? 0 : table[0].size();
  const size_t firstColumn = listFilenames ? 0 : 1;
  const size_t columnCount = table.size();

  OutfileBuffer out(&file);
  out.Append(texts.header);
  for (size_t r = 0; r < rowCount; r++) {
    std::string& text = out.Text();
    for (size_t k = firstColumn; k < columnCount; k++) {
      const AttributeColumn& column = table[k];
      // A column shorter than column 0 and a null entry both give a missing value.
      const BString* cell = r < column.size() ? column[r] : nullptr;
      std::optional<std::string_view> cellText;
      if (cell != nullptr) cellText = cell->Std();
      // Headings and file names are plain text, where a missing one is empty; AppendValue gets the
      // optional itself and can tell missing from empty.
      if (r == 0 || k == 0) {
        cells.AppendText(text, cellText.value_or(std::string_view()));
      } else {
        cells.AppendValue(text, cellText);
      }
      if (k + 1 < columnCount) cells.AppendSeparator(text);
    }
    // Separators stand only between rows, so none comes before the footer.
    if (r + 1 < rowCount) cells.AppendRowSeparator(text);
    out.FlushIfFull();
  }
  out.Append(texts.footer);
  out.Flush();
  return file.Finish(type, out.Status()) ? WriteResult::kWritten : WriteResult::kIncomplete;
}
