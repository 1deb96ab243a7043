// TypedAttribute: one attribute read from what a file holds, ready to be
// written as a typed attribute: its name, type code and value bytes (host
// byte order for numbers, a NUL after text). The Make* helpers build the
// value for the types the readers produce. Plain values, thread-safe.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/support/SupportDefs.h"

struct TypedAttribute {
  std::string name;
  type_code type = 0;
  std::string bytes;

  bool operator==(const TypedAttribute&) const = default;
};

using TypedAttributes = std::vector<TypedAttribute>;

// 'CSTR': the text and a NUL.
TypedAttribute MakeTextAttribute(std::string_view name, std::string_view text);
// 'MIMS': a MIME type as text and a NUL.
TypedAttribute MakeMimeAttribute(std::string_view name, std::string_view mimeType);
// 'BOOL': one byte, 1 or 0.
TypedAttribute MakeBoolAttribute(std::string_view name, bool value);
// 'LONG', 'ULNG', 'DBLE'.
TypedAttribute MakeInt32Attribute(std::string_view name, int32 value);
TypedAttribute MakeUInt32Attribute(std::string_view name, uint32 value);
TypedAttribute MakeDoubleAttribute(std::string_view name, double value);

// The value as text, as `tbt-attr get` shows it for the types above:
// numbers in decimal, texts up to their NUL; any other type by its size.
std::string AttributeValueText(const TypedAttribute& attribute);
