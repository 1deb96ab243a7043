/*
 * Tries the four bytes as characters, most significant first; the first unprintable one switches
 * the whole result to hex.
 */
#include "platform/support/TypeCodeText.h"

#include <cstdio>

std::string TypeCodeText(type_code type) {
  std::string text;
  for (int shift = 24; shift >= 0; shift -= 8) {
    const char c = static_cast<char>((type >> shift) & 0xFF);
    // Bytes from 0x80 up fail one of the two tests, whether char is signed or not.
    if (c < 0x20 || c > 0x7E) {
      char hex[16];
      std::snprintf(hex, sizeof hex, "0x%08x", type);
      return hex;
    }
    text += c;
  }
  return text;
}
