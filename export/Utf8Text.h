// What the export and the tool's printers need to know of UTF-8 text.
//
// Utf8SequenceLength: the length (1 to 4) of the valid UTF-8 character that
// starts at text[i], or 0 when the bytes there are not one (a stray
// continuation byte, an overlong form, a surrogate, a code beyond U+10FFFF,
// a sequence cut short by the text's end).
// Utf8CutLength: how much of a text cut at a byte limit to keep: the whole
// text, unless it is valid UTF-8 up to a character that the cut split, which
// is then left out; a text that is not UTF-8 is kept as it is.
//
// Pure functions, thread-safe.
#pragma once

#include <cstddef>
#include <string_view>

size_t Utf8SequenceLength(std::string_view text, size_t i);
size_t Utf8CutLength(std::string_view text);
