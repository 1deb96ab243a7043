/*
 * Turns arbitrary bytes into text without raw ASCII control characters, keeping printable ASCII
 * and well-formed UTF-8 and escaping the rest, with backslashes doubled so that an escape cannot
 * be confused with the same characters in the input.
 */
#include "tools/OneLineText.h"

namespace {

// The length of the valid UTF-8 sequence of 2 to 4 bytes at text[i], or 0.
size_t Utf8Length(std::string_view text, size_t i) {
  const auto lead = static_cast<unsigned char>(text[i]);
  size_t length;
  unsigned code;
  // C0 and C1 could only start overlong forms, and leads above F4 only codes past 0x10FFFF.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, code = lead & 0x1Fu;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, code = lead & 0x0Fu;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, code = lead & 0x07u;
  } else {
    return 0;
  }
  if (i + length > text.size()) return 0;
  for (size_t k = 1; k < length; k++) {
    const auto next = static_cast<unsigned char>(text[i + k]);
    if ((next & 0xC0) != 0x80) return 0;
    code = (code << 6) | (next & 0x3Fu);
  }
  // E0 80 AF decodes to 0x2F, which fits in one byte, so it is refused.
  const bool overlong = (length == 3 && code < 0x800) || (length == 4 && code < 0x10000);
  if (overlong || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) return 0;
  return length;
}

}  // namespace

std::string OneLineText(std::string_view bytes) {
  static const char kDigits[] = "0123456789abcdef";
  std::string out;
  out.reserve(bytes.size());
  for (size_t i = 0; i < bytes.size();) {
    const auto c = static_cast<unsigned char>(bytes[i]);
    if (c >= 0x80) {
      if (const size_t length = Utf8Length(bytes, i); length > 0) {
        out.append(bytes.substr(i, length));
        i += length;
        continue;
      }
    }
    // A bad sequence gives up only its first byte; the next one is judged afresh, so FF 41 becomes
    // \xffA.
    i++;
    switch (c) {
      case '\\': out += "\\\\"; continue;
      case '\t': out += "\\t"; continue;
      case '\n': out += "\\n"; continue;
      case '\r': out += "\\r"; continue;
      default: break;
    }
    if (c < 0x20 || c >= 0x7F) {
      out += "\\x";
      out.push_back(kDigits[c >> 4]);
      out.push_back(kDigits[c & 0xF]);
    } else {
      out.push_back(static_cast<char>(c));
    }
  }
  return out;
}
