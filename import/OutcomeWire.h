// OutcomeWire: a ReadOutcome as bytes, for a reader process to hand its
// result to the process that writes the attributes.
//
// Layout (numbers as 4 bytes, little-endian): 'E', the error's length and
// text; or 'A', the attribute count, then per attribute the name's length
// and name, the type code, the value's length and bytes. Decode takes any
// bytes and accepts only a whole, well-formed outcome within the limits
// below (the writer never trusts what a damaged reader may have sent).
// Pure functions, thread-safe.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "import/ContentReader.h"

inline constexpr size_t kMaxWireAttributes = 256;
inline constexpr size_t kMaxWireValueLength = 64 * 1024;
inline constexpr size_t kMaxWireErrorLength = 4096;
// A name as an attribute can carry it: 1 to 255 bytes, no NUL.
inline constexpr size_t kMaxWireNameLength = 255;

// Encodes an outcome; what exceeds the limits is cut (an error text) or
// dropped (attributes past the count, names or values too long).
std::string EncodeOutcome(const ReadOutcome& outcome);

// nullopt unless bytes are exactly one well-formed outcome.
std::optional<ReadOutcome> DecodeOutcome(std::string_view bytes);
