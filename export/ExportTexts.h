// ExportTexts: the texts that frame and separate one export, and whether its
// cells are HTML.
//
// The output is the header, the heading row, then each file's row after a
// row separator, then the footer; the fields of a row are joined by the
// separator. In an HTML table every cell text is escaped and the empty-field
// text that stands for a missing value is markup like the other texts;
// otherwise each field is quoted when it must be (see Escaping.h). A plain
// value type, copied freely.
#pragma once

#include <string>

struct ExportTexts {
  std::string header;
  std::string separator;
  std::string emptyField;
  std::string rowSeparator;
  std::string footer;
  bool html = false;
};

// The MIME type of an HTML table, the type attribute's text that tells it.
inline constexpr char kHtmlTableType[] = "text/html";
