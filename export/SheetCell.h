// SheetCell: one typed cell of a spreadsheet export, and the rule that
// types an attribute value for it (shared by every spreadsheet writer).
//
// TypeSheetCell: every integer type and float type is a number, except a
// 64-bit value beyond 2^53 (not exact in a double: text, never rounded) and
// a float that is not finite (text "nan", "inf", "-inf"); 'BOOL' is a
// boolean, true for any byte but 0; 'RAWT' and binary plain values are the
// text the separated table shows; every other value is its text, read
// whole up to the first NUL, unless it reads as an ISO 8601 date
// ("2024-05-18") or date-time ("2024-05-18T05:42:10", a space for the T, a
// fraction of a second, "Z" or an offset allowed; years 1900 to 9999): a
// date cell of the local time as written (the offset is dropped), or as a
// length "M:SS" or "H:MM:SS": a duration cell; an empty text is an empty
// cell, as a missing value is. A float is the double its shortest text
// reads as (0.1, not 0.100000001).
// Every text (header, file name, value) is made valid for a spreadsheet:
// bytes that are not UTF-8 and control characters other than TAB, LF and CR
// become U+FFFD, and it is cut to kMaxSheetTextLength characters.
// Pure functions, thread-safe.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "export/ValueReader.h"

// A spreadsheet cell holds at most this many characters.
inline constexpr size_t kMaxSheetTextLength = 32767;

enum class SheetCellKind : uint8_t {
  kEmpty,     // a missing value
  kText,      // text: valid UTF-8
  kNumber,    // number
  kBoolean,   // number: 0 or 1
  kDate,      // text: "YYYY-MM-DD"
  kDateTime,  // text: "YYYY-MM-DDTHH:MM:SS", seconds with their fraction as written
  kDuration,  // number: seconds
};

struct SheetCell {
  SheetCellKind kind = SheetCellKind::kEmpty;
  double number = 0;
  std::string text;
};

SheetCell TypeSheetCell(const ValueReader& value);
// A text that stays text (a header, a file name).
SheetCell SheetTextCell(std::string_view text);
// The text made valid (see above).
std::string ValidSheetText(std::string_view bytes);
// How many characters the cell shows, for a column's width.
size_t ShownWidth(const SheetCell& cell);
