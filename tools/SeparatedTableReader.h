// ReadSeparatedTable: a table of separated values as the export writes it
// (TAB-separated, comma-separated, or any separator of one or more bytes):
// fields joined by the separator, rows by a line feed (a CR before it is
// dropped), a field in double quotes with inner quotes doubled holding
// anything. The separator is given, or else read off the heading: the
// bytes after its "File" up to the next letter, digit, '_', '"' or
// non-ASCII byte (else the shortest that splits the heading into names
// that are not empty). Every byte is kept as it is: no encoding is assumed.
// A row with fewer fields than the heading lacks the rest. Errors are
// values: false and *problem (with the line) for a heading that does not
// begin with "File", a stray quote, a row longer than the heading. Pure,
// thread-safe.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "tools/ReadTable.h"

bool ReadSeparatedTable(std::string_view text, const std::optional<std::string>& separator,
                        ReadTable* table, std::string* problem);
