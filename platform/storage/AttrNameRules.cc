/*
 * Decides from an xattr's name and value size whether it counts as a typed attribute or a plain
 * xattr. ReadsAsPlain and ListedName test the same two conditions and must stay in step.
 */
#include "platform/storage/AttrNameRules.h"

#include <optional>

#include "platform/storage/AttrLayout.h"

namespace attr_name_rules {

bool FitsXattrName(std::string_view xattrName) {
  return !xattrName.empty() && xattrName.size() <= kMaxXattrNameLength;
}

bool HasXattrNamespace(std::string_view name) {
  for (std::string_view space : {"user.", "trusted.", "security.", "system."}) {
    if (name.starts_with(space)) return true;
  }
  return false;
}

bool CanBePlainXattr(std::string_view name) {
  return HasXattrNamespace(name) && FitsXattrName(name);
}

bool HoldsTypedValue(size_t valueSize) { return valueSize >= attr_layout::kTypeCodeSize; }

bool ReadsAsPlain(std::string_view xattrName, size_t valueSize) {
  return !attr_layout::TypedNameFrom(xattrName) || !HoldsTypedValue(valueSize);
}

std::string ListedName(std::string_view xattrName, size_t valueSize) {
  std::optional<std::string> typed = attr_layout::TypedNameFrom(xattrName);
  // With a 4-byte value "user.haiku.X" is listed as "X"; with 3 bytes it keeps its full name.
  if (typed && HoldsTypedValue(valueSize)) return std::move(*typed);
  return std::string(xattrName);
}

}  // namespace attr_name_rules
