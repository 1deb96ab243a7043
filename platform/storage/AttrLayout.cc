/*
 * Converts attribute names and values to the xattr form that stores them, and back. Decoding is
 * strict, so a name is accepted only if encoding it again gives the same xattr name.
 */
#include "platform/storage/AttrLayout.h"

#include <cstring>

namespace attr_layout {

std::string XattrNameFor(std::string_view attrName) {
  std::string name(kTypedPrefix);
  name.reserve(kTypedPrefix.size() + attrName.size() + 8);
  // For example, "a/50%" becomes "user.haiku.a%\50%%".
  for (char c : attrName) {
    if (c == '%') {
      name += "%%";
    } else if (c == '/') {
      name += "%\\";
    } else {
      name += c;
    }
  }
  return name;
}

std::optional<std::string> TypedNameFrom(std::string_view xattrName) {
  if (!xattrName.starts_with(kTypedPrefix)) return std::nullopt;
  std::string_view escaped = xattrName.substr(kTypedPrefix.size());
  std::string name;
  name.reserve(escaped.size());
  for (size_t i = 0; i < escaped.size(); i++) {
    char c = escaped[i];
    if (c == '/') return std::nullopt;  // would not be written back the same way
    if (c != '%') {
      name += c;
      continue;
    }
    // A "%" at the very end has no second character to decode.
    if (i + 1 == escaped.size()) return std::nullopt;
    char next = escaped[++i];
    if (next == '%') {
      name += '%';
    } else if (next == '\\') {
      name += '/';
    } else {
      return std::nullopt;
    }
  }
  if (name.empty() || name.size() > kMaxNameLength) return std::nullopt;
  return name;
}

std::optional<TypedValue> SplitTypedValue(std::string_view raw) {
  if (raw.size() < kTypeCodeSize) return std::nullopt;
  TypedValue value;
  std::memcpy(&value.type, raw.data(), kTypeCodeSize);
  // This is a view into raw, not a copy, so raw must outlive the returned value.
  value.bytes = raw.substr(kTypeCodeSize);
  return value;
}

std::string JoinTypedValue(type_code type, std::string_view bytes) {
  std::string raw(kTypeCodeSize + bytes.size(), '\0');
  std::memcpy(raw.data(), &type, kTypeCodeSize);
  // An empty view may hold a null pointer, which memcpy must not be given even for zero bytes.
  if (!bytes.empty()) std::memcpy(raw.data() + kTypeCodeSize, bytes.data(), bytes.size());
  return raw;
}

}  // namespace attr_layout
