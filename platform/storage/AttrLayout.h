// How typed attributes are kept in Linux extended attributes.
//
// A typed attribute NAME of type T is the xattr "user.haiku." + escaped NAME
// (each '%' written "%%", each '/' written "%\"), whose value is T's four
// bytes in host order followed by the attribute's bytes. Every other xattr,
// and every malformed "user.haiku." one, is an attribute under its full xattr
// name with type B_XATTR_TYPE and the raw value. Pure functions, thread-safe.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/support/SupportDefs.h"

namespace attr_layout {

inline constexpr std::string_view kTypedPrefix = "user.haiku.";
inline constexpr size_t kTypeCodeSize = 4;
inline constexpr size_t kMaxNameLength = 255;

// The xattr name for a typed attribute name.
std::string XattrNameFor(std::string_view attrName);

// The attribute name an xattr name stands for, when it is a well-formed
// typed name: "user.haiku." + a valid escape ("%" only in "%%" or "%\",
// no bare "/"), 1 to kMaxNameLength bytes once decoded, so that
// XattrNameFor gives the xattr name back. nullopt for every other name.
std::optional<std::string> TypedNameFrom(std::string_view xattrName);

// Splits a typed value into its type code and bytes; nullopt when shorter
// than the type code.
struct TypedValue {
  type_code type;
  std::string_view bytes;
};
std::optional<TypedValue> SplitTypedValue(std::string_view raw);

// The raw xattr value for a type and its bytes.
std::string JoinTypedValue(type_code type, std::string_view bytes);

}  // namespace attr_layout
