#include "export/ValueFormatting.h"

#include <algorithm>
#include <cstring>

#include "export/Utf8Text.h"
#include "platform/support/HexText.h"
#include "platform/support/TypeConstants.h"

namespace {

// The value as a T read from a zero-filled buffer of T's width.
template <typename T>
T NumberFrom(const void* bytes, size_t size) {
  T value{};
  if (size > 0) std::memcpy(&value, bytes, std::min(size, sizeof value));
  return value;
}

// The bytes up to the first NUL, at most limit of them; a UTF-8 text cut at
// the limit ends before the character the limit splits.
BString TextFrom(const void* bytes, size_t size, size_t limit) {
  const char* text = static_cast<const char*>(bytes);
  size_t length = size == 0 ? 0 : strnlen(text, std::min(size, limit));
  if (length == limit) length = Utf8CutLength(std::string_view(text, length));
  return BString(std::string_view(text, length));
}

// "0x" and the lowercase hex of as many whole bytes as fit the text limit.
BString HexFrom(const void* bytes, size_t size) {
  const size_t shown = std::min(size, (kMaxStringLength - 2) / 2);
  std::string text;
  AppendHexBytes(text, std::string_view(static_cast<const char*>(bytes), shown));
  return BString(text);
}

template <typename T, typename Printed>
BString NumberText(const void* bytes, size_t size) {
  BString text;
  text << static_cast<Printed>(NumberFrom<T>(bytes, size));
  return text;
}

}  // namespace

void AppendHexBytes(std::string& out, std::string_view bytes) {
  out.append("0x");
  AppendHexText(out, bytes);
}

bool IsBinaryPlainValue(const void* bytes, size_t size) {
  const auto* data = static_cast<const unsigned char*>(bytes);
  for (size_t i = 0; i < size; i++) {
    const unsigned char c = data[i];
    if (c == '\0') {
      if (i + 1 < size) return true;
    } else if ((c < 0x20 && c != '\t' && c != '\n' && c != '\r') || c == 0x7F) {
      return true;
    }
  }
  return false;
}

size_t ValueReadLength(type_code type) {
  if (size_t width = FixedTypeSize(type); width != 0) return width;
  switch (type) {
    case B_MIME_TYPE:
      return kMaxMimeLength;
    case B_RAW_TYPE:
      return 0;
    case B_XATTR_TYPE:
      return kMaxStringLength + 1;  // one more, to tell a value cut at the limit
    default:
      return kMaxStringLength;
  }
}

BString FormatAttributeValue(type_code type, const void* bytes, size_t size) {
  if (bytes == nullptr) size = 0;
  switch (type) {
    case B_INT8_TYPE:
      return NumberText<int8, int32>(bytes, size);
    case B_UINT8_TYPE:
      return NumberText<uint8, uint32>(bytes, size);
    case B_INT16_TYPE:
      return NumberText<int16, int32>(bytes, size);
    case B_UINT16_TYPE:
      return NumberText<uint16, uint32>(bytes, size);
    case B_INT32_TYPE:
      return NumberText<int32, int32>(bytes, size);
    case B_UINT32_TYPE:
      return NumberText<uint32, uint32>(bytes, size);
    case B_INT64_TYPE:
      return NumberText<int64, int64>(bytes, size);
    case B_UINT64_TYPE:
      return NumberText<uint64, uint64>(bytes, size);
    case B_FLOAT_TYPE:
      return NumberText<float, float>(bytes, size);
    case B_DOUBLE_TYPE:
      return NumberText<double, double>(bytes, size);
    case B_BOOL_TYPE:
      return NumberFrom<uint8>(bytes, size) != 0 ? "true" : "false";
    case B_RAW_TYPE:
      return "*raw data*";
    case B_MIME_TYPE:
      return TextFrom(bytes, size, kMaxMimeLength);
    case B_XATTR_TYPE:
      if (IsBinaryPlainValue(bytes, size)) return HexFrom(bytes, size);
      return TextFrom(bytes, size, kMaxStringLength);
    default:
      return TextFrom(bytes, size, kMaxStringLength);
  }
}
