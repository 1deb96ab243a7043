/*
 * Turns bytes into hex text and back, with the high half of each byte first in both directions.
 */
#include "platform/support/HexText.h"

namespace {

int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

void AppendHexDigits(std::string& out, unsigned value, int digits) {
  static const char kDigits[] = "0123456789abcdef";
  for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4) {
    out.push_back(kDigits[(value >> shift) & 0xF]);
  }
}

void AppendHexText(std::string& out, std::string_view bytes) {
  out.reserve(out.size() + 2 * bytes.size());
  // Taken as unsigned, the byte 0xE9 is passed on as 233, not as a negative number.
  for (unsigned char byte : bytes) AppendHexDigits(out, byte, 2);
}

std::string HexText(std::string_view bytes) {
  std::string text;
  AppendHexText(text, bytes);
  return text;
}

std::optional<std::string> BytesFromHex(std::string_view text) {
  // An even length also keeps text[i + 1] in range in the loop below.
  if (text.size() % 2 != 0) return std::nullopt;
  std::string bytes;
  bytes.reserve(text.size() / 2);
  for (size_t i = 0; i < text.size(); i += 2) {
    const int high = HexDigitValue(text[i]);
    const int low = HexDigitValue(text[i + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    // "4f" gives 4 and 15, so 4 << 4 | 15 = 0x4F.
    bytes.push_back(static_cast<char>(high << 4 | low));
  }
  return bytes;
}
