#include "export/Utf8Text.h"

namespace {

// The length of the sequence a lead byte opens, 0 for a byte that opens none.
size_t LengthOpenedBy(unsigned char lead) {
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

}  // namespace

size_t Utf8SequenceLength(std::string_view text, size_t i) {
  const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[i + k]); };
  const size_t length = LengthOpenedBy(byte(0));
  if (length <= 1) return length;
  if (i + length > text.size()) return 0;
  unsigned code = byte(0) & (0x7F >> length);
  for (size_t k = 1; k < length; k++) {
    if (!IsContinuation(byte(k))) return 0;
    code = (code << 6) | (byte(k) & 0x3F);
  }
  const bool overlong = (length == 3 && code < 0x800) || (length == 4 && code < 0x10000);
  const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
  if (overlong || surrogate || code > 0x10FFFF) return 0;
  return length;
}

size_t Utf8CutLength(std::string_view text) {
  for (size_t i = 0; i < text.size();) {
    const size_t length = Utf8SequenceLength(text, i);
    if (length > 0) {
      i += length;
      continue;
    }
    // Not a whole character: the cut's doing only when it is the start of one
    // that runs past the end.
    const size_t opened = LengthOpenedBy(static_cast<unsigned char>(text[i]));
    if (opened < 2 || i + opened <= text.size()) return text.size();
    for (size_t k = i + 1; k < text.size(); k++) {
      if (!IsContinuation(static_cast<unsigned char>(text[k]))) return text.size();
    }
    return i;
  }
  return text.size();
}
