// The attribute table of the window's export: column 0 holds "File" and the
// files' leaf names, column k the k-th chosen attribute name and one value
// text per file; a missing value is a null cell.
//
// The files are a BList of BEntry* (row r + 1 for entry r). The table owns
// its cells (made with new); the caller releases them. Large inputs are read
// by a few threads, each filling the rows of its own files; the table does
// not depend on it. Not thread-safe for one table.
#pragma once

#include <string>
#include <vector>

#include "export/FileExtras.h"

#include "platform/support/BList.h"
#include "platform/support/BString.h"

using AttributeColumn = std::vector<BString*>;
using AttributeTable = std::vector<AttributeColumn>;

// Sets the table to one column per file plus one (dropping the cells of
// columns beyond), then appends "File" and each file's leaf name (or the
// shown name given for it) to column 0.
void FillFileNameColumn(const BList& files, AttributeTable& table,
                        const std::vector<std::string>* shownNames = nullptr);

// Sets the table to one column per name plus one, and fills columns 1 and
// up: the name, then one cell per file. Returns, per file, whether its entry
// no longer exists; such a file keeps its row, every value missing. With
// extras (one per file), the cells show what a read of the contents adds.
std::vector<bool> FillAttributeColumns(const BList& files, const std::vector<const char*>& names,
                                       AttributeTable& table,
                                       const std::vector<FileExtras>* extras = nullptr);
