// Bytes as lowercase hex, two digits a byte, and back.
//
// AppendHexText appends the digits of bytes to out (no "0x"); HexText
// returns them. AppendHexDigits appends the lowest digits hex digits of
// value, the most significant first (an escape's "00e9"). BytesFromHex reads an even number of hex digits (either
// case); nullopt for an odd length or any other character.
// Pure functions, thread-safe.
#pragma once

#include <optional>
#include <string>
#include <string_view>

void AppendHexText(std::string& out, std::string_view bytes);
void AppendHexDigits(std::string& out, unsigned value, int digits);
std::string HexText(std::string_view bytes);
std::optional<std::string> BytesFromHex(std::string_view text);
