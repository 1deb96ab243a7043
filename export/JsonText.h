// JSON text for the command line's export.
//
// AppendJsonString writes bytes as one JSON string: " and \ escaped, control
// bytes as \n, \t, \r, \b, \f or \u00XX, valid UTF-8 as it is, and each byte
// that is not part of valid UTF-8 as the lone surrogate \uDCXX (XX the byte),
// as Python's "surrogateescape" reads such bytes, so no byte is lost.
// Pure functions, thread-safe.
#pragma once

#include <string>
#include <string_view>

void AppendJsonString(std::string& out, std::string_view bytes);

// The length of the valid UTF-8 sequence of 2 to 4 bytes at text[i], or 0.
size_t Utf8SequenceLength(std::string_view text, size_t i);
