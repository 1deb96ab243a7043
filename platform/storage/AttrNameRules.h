// Which xattr an attribute name of a node stands for: the rules BNode's
// listing, lookups and removal share.
//
// A name is looked up first as a typed attribute (the xattr XattrNameFor
// gives, AttrLayout.h) and then, when it has an xattr namespace ("user.",
// "trusted.", "security.", "system.") and fits Linux's limit, as a plain
// xattr of that full name. A typed-layout xattr ("user.haiku.") holds a
// typed attribute when its value is long enough for a type code; a shorter
// one is a plain xattr under its full name, and a longer one is never one.
// Pure functions, thread-safe.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace attr_name_rules {

// Linux's limits on one xattr's name and value.
inline constexpr size_t kMaxXattrNameLength = 255;
inline constexpr size_t kMaxXattrValueSize = 64 * 1024;

// Whether an xattr of this name can exist at all.
bool FitsXattrName(std::string_view xattrName);
// Whether name begins with an xattr namespace.
bool HasXattrNamespace(std::string_view name);
// Whether name could be the full name of a plain xattr: it has a namespace
// and fits.
bool CanBePlainXattr(std::string_view name);
// Whether a typed-layout xattr with a value of this size holds a typed
// attribute.
bool HoldsTypedValue(size_t valueSize);
// Whether the xattr of this full name, with a value of this size, may be
// read as a plain xattr: not when it holds a typed attribute.
bool ReadsAsPlain(std::string_view xattrName, size_t valueSize);
// The name the node's listing shows for an xattr: the typed attribute's
// name when it holds one, its full name otherwise.
std::string ListedName(std::string_view xattrName, size_t valueSize);

}  // namespace attr_name_rules
