// The export texts of each output format, as the window sets them and as
// the command line adds them.
#pragma once

#include <string_view>

#include "export/ExportTexts.h"

// Separated values: TAB between fields, a space for a missing value, LF
// between rows, nothing after the last.
ExportTexts SeparatedValuesTexts();
// RFC 4180: comma between fields, nothing for a missing value, CRLF after
// every record.
ExportTexts CommaSeparatedTexts();
// The HTML table, titled with title (escaped here).
ExportTexts HtmlTableTexts(std::string_view title);
