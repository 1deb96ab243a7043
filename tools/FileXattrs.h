// FileXattrs: the raw extended attributes of one file, for `apply` and its
// undo: read all at once by path (links not followed), looked up by the
// attribute names of a table, and written or removed one xattr at a time.
// A typed name maps to its "user.haiku." xattr (AttrLayout.h); a name with
// an xattr namespace that has no typed xattr is the plain xattr itself.
// Errors are statuses (negative errno values). Not thread-safe.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "platform/support/SupportDefs.h"

// One attribute as the file holds it.
struct FoundAttribute {
  std::string xattrName;
  type_code type = 0;  // B_XATTR_TYPE for a plain xattr
  std::string bytes;   // the value, without a typed xattr's type code
};

class FileXattrs {
 public:
  // Reads every xattr of path; B_OK, or the error of listing or reading.
  status_t Load(const std::string& path);

  std::optional<FoundAttribute> Find(std::string_view attributeName) const;
  // The raw value of an xattr, nullopt when the file lacks it.
  std::optional<std::string> Raw(const std::string& xattrName) const;

  // The xattr a new attribute of that name and type is written to.
  static std::string XattrNameFor(std::string_view attributeName, type_code type);
  // The raw value for a type and its bytes (a plain xattr's bytes as they are).
  static std::string RawValueFor(type_code type, std::string_view bytes);

  // Sets (raw given) or removes (nullopt) one xattr of path.
  static status_t Put(const std::string& path, const std::string& xattrName,
                      const std::optional<std::string>& raw);

 private:
  std::map<std::string, std::string> fRaw;
};

// Whether a name carries an xattr namespace ("user.", "trusted.", ...).
bool HasXattrNamespace(std::string_view name);
