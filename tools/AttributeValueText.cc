/*
 * Converts attribute values between their stored bytes and text, in both directions, by type code.
 * Each direction first asks IntegerKindOf: a width above 0 leads to the integer templates, and
 * width 0 falls through to a switch over the other types. Numbers keep the host's byte order,
 * since they are copied in and out of memory as they lie. The directions are not mirror images:
 * reading shows a type without a case of its own as hex, while writing refuses such a type and
 * takes hex for B_RAW_TYPE alone.
 */
#include "tools/AttributeValueText.h"

#include <charconv>
#include <cstring>
#include <system_error>

#include "platform/support/HexText.h"
#include "platform/support/NumberText.h"
#include "platform/support/TypeConstants.h"

namespace {

constexpr type_code kAppFlagsType = FourCharCode("APPF");

// The width in bytes of an integer type and whether it is signed; 0 for
// every other type.
struct IntegerKind {
  size_t width;
  bool isSigned;
};

IntegerKind IntegerKindOf(type_code type) {
  switch (type) {
    case B_INT8_TYPE: return {1, true};
    case B_UINT8_TYPE: return {1, false};
    case B_INT16_TYPE: return {2, true};
    case B_UINT16_TYPE: return {2, false};
    case B_INT32_TYPE: return {4, true};
    case B_UINT32_TYPE: return {4, false};
    // Listed here so that it reads and writes as a decimal number; otherwise it would be shown as
    // hex and refused on writing.
    case kAppFlagsType: return {4, false};
    case B_INT64_TYPE: return {8, true};
    case B_UINT64_TYPE: return {8, false};
    default: return {0, false};
  }
}

template <typename T>
T Load(std::string_view bytes) {
  T value;
  // Copied rather than cast because the view's data may be unaligned. It takes sizeof(T) bytes
  // whatever the view holds, so callers check the size first.
  std::memcpy(&value, bytes.data(), sizeof value);
  return value;
}

template <typename T>
std::string Store(T value) {
  std::string bytes(sizeof value, '\0');
  std::memcpy(bytes.data(), &value, sizeof value);
  return bytes;
}

std::string IntegerText(std::string_view bytes, IntegerKind kind) {
  switch (kind.width) {
    case 1: return kind.isSigned ? NumberText(Load<int8>(bytes)) : NumberText(Load<uint8>(bytes));
    case 2:
      return kind.isSigned ? NumberText(Load<int16>(bytes)) : NumberText(Load<uint16>(bytes));
    case 4:
      return kind.isSigned ? NumberText(Load<int32>(bytes)) : NumberText(Load<uint32>(bytes));
    // Stands for width 8; a width of 0 must not get here, or eight bytes would be loaded
    // unchecked.
    default:
      return kind.isSigned ? NumberText(Load<int64>(bytes)) : NumberText(Load<uint64>(bytes));
  }
}

template <typename T>
std::optional<std::string> ParsedInteger(std::string_view text) {
  T value{};
  auto result = std::from_chars(text.data(), text.data() + text.size(), value, 10);
  // from_chars stops at the first character it cannot use and still reports success, so "12x" is
  // caught only by the end pointer. For uint8, "300" fails as out of range and "-1" as invalid.
  if (text.empty() || result.ec != std::errc() || result.ptr != text.data() + text.size()) {
    return std::nullopt;
  }
  return Store(value);
}

template <typename T>
std::optional<std::string> ParsedFloat(std::string_view text) {
  T value{};
  auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || result.ec != std::errc() || result.ptr != text.data() + text.size()) {
    return std::nullopt;
  }
  return Store(value);
}

std::optional<std::string> ParsedIntegerOf(IntegerKind kind, std::string_view text) {
  switch (kind.width) {
    case 1: return kind.isSigned ? ParsedInteger<int8>(text) : ParsedInteger<uint8>(text);
    case 2: return kind.isSigned ? ParsedInteger<int16>(text) : ParsedInteger<uint16>(text);
    case 4: return kind.isSigned ? ParsedInteger<int32>(text) : ParsedInteger<uint32>(text);
    default: return kind.isSigned ? ParsedInteger<int64>(text) : ParsedInteger<uint64>(text);
  }
}

}  // namespace

std::optional<type_code> TypeCodeFrom(std::string_view text) {
  if (text.size() != 4) return std::nullopt;
  type_code type = 0;
  // The first character ends in the highest byte: "APPF" gives 0x41505046. The cast keeps a char
  // above 127 from sign-extending over the bytes already placed.
  for (char c : text) type = (type << 8) | static_cast<uint8>(c);
  return type;
}

std::optional<std::string> ValueText(type_code type, std::string_view bytes) {
  IntegerKind kind = IntegerKindOf(type);
  if (kind.width > 0) {
    if (bytes.size() != kind.width) return std::nullopt;
    return IntegerText(bytes, kind);
  }
  switch (type) {
    case B_FLOAT_TYPE:
      if (bytes.size() != sizeof(float)) return std::nullopt;
      return NumberText(Load<float>(bytes));
    case B_DOUBLE_TYPE:
      if (bytes.size() != sizeof(double)) return std::nullopt;
      return NumberText(Load<double>(bytes));
    case B_BOOL_TYPE:
      if (bytes.size() != 1) return std::nullopt;
      return std::string(bytes[0] != 0 ? "true" : "false");
    case B_STRING_TYPE:
    case B_MIME_TYPE:
    case B_MIME_STRING_TYPE:
    case B_XATTR_TYPE:
      // Text ends at the first NUL and later bytes are not shown; without a NUL, find returns npos
      // and substr takes everything.
      return std::string(bytes.substr(0, bytes.find('\0')));
    default:
      return HexText(bytes);
  }
}

std::optional<std::string> ValueBytes(type_code type, std::string_view text, std::string* problem) {
  IntegerKind kind = IntegerKindOf(type);
  std::optional<std::string> bytes;
  if (kind.width > 0) {
    bytes = ParsedIntegerOf(kind, text);
    if (!bytes) *problem = "not a " + TypeCodeText(type) + " integer in range: " + std::string(text);
    return bytes;
  }
  switch (type) {
    case B_FLOAT_TYPE:
      bytes = ParsedFloat<float>(text);
      break;
    case B_DOUBLE_TYPE:
      bytes = ParsedFloat<double>(text);
      break;
    case B_BOOL_TYPE:
      if (text == "true" || text == "1") bytes = std::string(1, '\1');
      // One zero byte, not an empty value: ValueText accepts a BOOL of exactly one byte.
      if (text == "false" || text == "0") bytes = std::string(1, '\0');
      break;
    case B_STRING_TYPE:
    case B_MIME_TYPE:
    case B_MIME_STRING_TYPE:
      // Empty text becomes a single NUL. An inner NUL is refused because ValueText would cut the
      // value there.
      if (text.find('\0') == std::string_view::npos) bytes = std::string(text) + '\0';
      break;
    case B_RAW_TYPE:
      bytes = BytesFromHex(text);
      break;
    default:
      *problem = "cannot write type " + TypeCodeText(type);
      return std::nullopt;
  }
  // Reached by each case that breaks; bytes still unset means the text did not parse.
  if (!bytes) *problem = "not a " + TypeCodeText(type) + " value: " + std::string(text);
  return bytes;
}
