#include "import/TypedAttribute.h"

#include <charconv>
#include <cstring>

#include "platform/support/TypeConstants.h"

namespace {

constexpr type_code kMimeStringType = FourCharCode("MIMS");

template <typename T>
TypedAttribute MakeNumber(std::string_view name, type_code type, T value) {
  std::string bytes(sizeof value, '\0');
  std::memcpy(bytes.data(), &value, sizeof value);
  return {std::string(name), type, std::move(bytes)};
}

template <typename T>
std::string NumberText(std::string_view bytes) {
  if (bytes.size() != sizeof(T)) return "?";
  T value;
  std::memcpy(&value, bytes.data(), sizeof value);
  char buffer[64];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

}  // namespace

TypedAttribute MakeTextAttribute(std::string_view name, std::string_view text) {
  return {std::string(name), B_STRING_TYPE, std::string(text) + '\0'};
}

TypedAttribute MakeMimeAttribute(std::string_view name, std::string_view mimeType) {
  return {std::string(name), kMimeStringType, std::string(mimeType) + '\0'};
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
    case B_INT32_TYPE: return NumberText<int32>(bytes);
    case B_UINT32_TYPE: return NumberText<uint32>(bytes);
    case B_DOUBLE_TYPE: return NumberText<double>(bytes);
    case B_BOOL_TYPE: return bytes.size() == 1 ? (bytes[0] != 0 ? "true" : "false") : "?";
    case B_STRING_TYPE:
    case B_MIME_TYPE:
    case kMimeStringType:
      return std::string(bytes.substr(0, bytes.find('\0')));
    default:
      return "(" + std::to_string(bytes.size()) + " bytes)";
  }
}

std::string TypeCodeName(type_code type) {
  std::string text;
  for (int shift = 24; shift >= 0; shift -= 8) {
    const char c = static_cast<char>((type >> shift) & 0xFF);
    text += (c >= 0x20 && c < 0x7F) ? c : '?';
  }
  return text;
}
