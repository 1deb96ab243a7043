// CellFormat: puts one cell of the table into the output text in the format
// of its ExportTexts (see there). Holds views of the texts, which must
// outlive it. Const and thread-safe.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "export/ExportTexts.h"

class CellFormat {
 public:
  explicit CellFormat(const ExportTexts& texts);

  // A cell of the heading row or of the file-name column: outside text.
  void AppendText(std::string& out, std::string_view text) const;
  // A value cell; nullopt for a missing value, which becomes the empty-field
  // text. A value is outside text, whatever it holds.
  void AppendValue(std::string& out, std::optional<std::string_view> value) const;
  void AppendSeparator(std::string& out) const { out.append(fTexts.separator); }
  void AppendRowSeparator(std::string& out) const { out.append(fTexts.rowSeparator); }

 private:
  const ExportTexts& fTexts;
};
