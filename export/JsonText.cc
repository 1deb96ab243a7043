/*
 * Builds a JSON string byte by byte: valid sequences above ASCII are copied whole, ASCII passes
 * through a switch of escapes, and AppendUnicodeEscape writes the bytes that have no short form.
 */
#include "export/JsonText.h"

#include "export/Utf8Text.h"
#include "platform/support/HexText.h"

namespace {

void AppendUnicodeEscape(std::string& out, unsigned code) {
  out += "\\u";
  AppendHexDigits(out, code, 4);
}

}  // namespace

void AppendJsonString(std::string& out, std::string_view bytes) {
  out.push_back('"');
  for (size_t i = 0; i < bytes.size();) {
    const unsigned char c = static_cast<unsigned char>(bytes[i]);
    if (c >= 0x80) {
      const size_t length = Utf8SequenceLength(bytes, i);
      if (length == 0) {
        // Byte 0xFF gives 0xDC00 | 0xFF = 0xDCFF; only this byte is passed over, so the next one
        // is tried as a new start.
        AppendUnicodeEscape(out, 0xDC00 | c);
        i++;
      } else {
        out.append(bytes.substr(i, length));
        i += length;
      }
      continue;
    }
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\t': out += "\\t"; break;
      case '\r': out += "\\r"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      default:
        if (c < 0x20) {
          AppendUnicodeEscape(out, c);
        } else {
          out.push_back(static_cast<char>(c));
        }
    }
    i++;
  }
  out.push_back('"');
}
