// Attribute names the program keeps for its own bookkeeping on the files it
// reads: they never become a column, in the window's lists or in any export
// that takes every name found. Constants, thread-safe.
#pragma once

#include <string_view>

// What `tbt-attr import` wrote to a file and when (import/ImportRecord.h).
inline constexpr std::string_view kImportRecordName = "Tabulant:ImportRecord";

inline bool IsHiddenAttributeName(std::string_view name) { return name == kImportRecordName; }
