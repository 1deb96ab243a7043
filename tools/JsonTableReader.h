// ReadJsonTable: a table as `tbt-attr export --json` writes it: an array of
// objects, one per file, "File" holding its path and each other key an
// attribute. The names are the keys in the order first met. A string's
// escapes are undone, and a lone \uDC80..\uDCFF gives back the byte it
// stands for (the export's form of a byte that is not UTF-8); a number is
// kept as its literal text, true and false as those words, null as no
// value; an array or object as a value is an error. Errors are values:
// false and *problem (with the line). Pure, thread-safe.
#pragma once

#include <string>
#include <string_view>

#include "tools/ReadTable.h"

bool ReadJsonTable(std::string_view text, ReadTable* table, std::string* problem);
