/*
 * Appends each cell to the caller's text, escaped for HTML or quoted for separated values, as the
 * export's texts choose.
 */
#include "export/CellFormat.h"

#include "export/Escaping.h"

CellFormat::CellFormat(const ExportTexts& texts) : fTexts(texts) {}

void CellFormat::AppendText(std::string& out, std::string_view text) const {
  if (fTexts.html) {
    AppendHtmlEscaped(out, text);
  } else {
    AppendSeparatedField(out, text, fTexts.separator);
  }
}

void CellFormat::AppendValue(std::string& out, std::optional<std::string_view> value) const {
  if (value) {
    AppendText(out, *value);
  } else if (fTexts.html) {
    out.append(fTexts.emptyField);  // the user's own markup
  } else {
    // Quoted like any field: with separator "," an empty-field text of n,a goes out as "n,a" and
    // stays one column.
    AppendText(out, fTexts.emptyField);
  }
}
