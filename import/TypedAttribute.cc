/*
 * Packs values into the raw bytes of a typed attribute and turns such bytes back into text. The
 * Make functions for numbers share MakeNumber, and AttributeValueText picks the matching reading
 * by type code, so a type's width must agree on both sides.
 */
#include "import/TypedAttribute.h"

#include <cstring>

#include "platform/support/NumberText.h"
#include "platform/support/TypeConstants.h"

namespace {

template <typename T>
TypedAttribute MakeNumber(std::string_view name, type_code type, T value) {
  // The value's memory is copied as it is, so the string is as long as T and may hold NUL bytes.
  std::string bytes(sizeof value, '\0');
  std::memcpy(bytes.data(), &value, sizeof value);
  return {std::string(name), type, std::move(bytes)};
}

// The number the bytes hold, or "?" when they are not one T wide.
template <typename T>
std::string StoredNumberText(std::string_view bytes) {
  // Bytes of the wrong length give "?", so the memcpy below does not read past their end.
  if (bytes.size() != sizeof(T)) return "?";
  T value;
  std::memcpy(&value, bytes.data(), sizeof value);
  return NumberText(value);
}

}  // namespace

TypedAttribute MakeTextAttribute(std::string_view name, std::string_view text) {
  // The NUL counts in the size: "abc" becomes four bytes.
  return {std::string(name), B_STRING_TYPE, std::string(text) + '\0'};
}

TypedAttribute MakeMimeAttribute(std::string_view name, std::string_view mimeType) {
  return {std::string(name), B_MIME_STRING_TYPE, std::string(mimeType) + '\0'};
}

TypedAttribute MakeBoolAttribute(std::string_view name, bool value) {
  return {std::string(name), B_BOOL_TYPE, std::string(1, value ? '\1' : '\0')};
}

TypedAttribute MakeInt32Attribute(std::string_view name, int32 value) {
  return MakeNumber(name, B_INT32_TYPE, value);
}

TypedAttribute MakeUInt32Attribute(std::string_view name, uint32 value) {
  return MakeNumber(name, B_UINT32_TYPE, value);
}

TypedAttribute MakeDoubleAttribute(std::string_view name, double value) {
  return MakeNumber(name, B_DOUBLE_TYPE, value);
}

std::string AttributeValueText(const TypedAttribute& attribute) {
  const std::string_view bytes = attribute.bytes;
  switch (attribute.type) {
    case B_INT32_TYPE: return StoredNumberText<int32>(bytes);
    case B_UINT32_TYPE: return StoredNumberText<uint32>(bytes);
    case B_DOUBLE_TYPE: return StoredNumberText<double>(bytes);
    case B_BOOL_TYPE: return bytes.size() == 1 ? (bytes[0] != 0 ? "true" : "false") : "?";
    case B_STRING_TYPE:
    case B_MIME_TYPE:
    case B_MIME_STRING_TYPE:
      // Without a NUL, find gives npos and substr takes the whole value.
      return std::string(bytes.substr(0, bytes.find('\0')));
    default:
      return "(" + std::to_string(bytes.size()) + " bytes)";
  }
}
