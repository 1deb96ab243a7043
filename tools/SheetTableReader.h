// ReadSheetTable: a table as `tbt-attr export --xlsx` or `--ods` writes it,
// read back from the spreadsheet file at path (libzip opens the package,
// libxml2 reads its XML). Every sheet named "Table 1", "Table 2", ... is
// read in that order, each with its own heading; the names are those of
// every heading, in the order first met. A cell becomes the text a
// TAB-separated export shows for its value (SheetCellText); an empty cell
// is nullopt. Errors are values: false and *problem (a package that is not
// a spreadsheet, no "Table 1", a heading that does not begin with "File").
// The whole sheet is held in memory while it is read. Thread-safe.
//
// SheetCellText: the text a cell of the export shows once read back: a
// number as its shortest text (an integer without a fraction), a boolean
// as true or false, a date as YYYY-MM-DD, a date-time as
// YYYY-MM-DDTHH:MM:SS with the fraction of a second it has (no trailing
// zeros), a duration as H:MM:SS, a text as itself. A date-time's offset
// is not in the sheet, so it cannot come back. Pure.
#pragma once

#include <string>

#include "export/SheetCell.h"
#include "tools/ReadTable.h"

bool ReadSheetTable(const std::string& path, ReadTable* table, std::string* problem);
std::string SheetCellText(const SheetCell& cell);
// Whether path names a spreadsheet by its ending (.xlsx, .ods).
bool IsSheetTablePath(const std::string& path);
