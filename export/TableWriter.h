// WriteTable: the attribute table (AttributeTable.h), framed by the export
// texts, into one file, then the file's type attribute.
//
// The rows are those of column 0 (the heading row and one per file); a row
// that a column lacks is a missing value there. Without file names the
// first written column is 1. A write that fails is reported once everything
// has been tried; what was written stays. Reads the table only.
#pragma once

#include <string_view>

#include "export/AttributeTable.h"
#include "export/ExportTexts.h"

enum class WriteResult {
  kWritten,
  kNotCreated,  // the file could not be created or emptied: nothing written
  kIncomplete,  // a write, the sync or the close failed
};

WriteResult WriteTable(const char* path, const ExportTexts& texts, std::string_view type,
                       const AttributeTable& table, bool listFilenames);
