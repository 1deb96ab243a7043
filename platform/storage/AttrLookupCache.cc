/*
 * Holds one attribute value for a single later read, and one listing of xattr names until Forget.
 */
#include "platform/storage/AttrLookupCache.h"

#include <utility>

void AttrLookupCache::KeepValue(const char* name, AttrValue value) {
  fHasValue = true;
  fValueName = name;
  fValue = std::move(value);
}

std::optional<AttrValue> AttrLookupCache::TakeValue(const char* name) {
  std::optional<AttrValue> taken;
  if (fHasValue && fValueName == name) taken = std::move(fValue);
  fHasValue = false;
  fValueName.clear();
  fValue = AttrValue();
  return taken;
}

const std::vector<std::string>* AttrLookupCache::KnownXattrs(xattr_calls::NodeHandle node) {
  if (!fKnownTaken) {
    // Set before listing, so a failure is remembered too and not retried until Forget; until then
    // node is not looked at again.
    fKnownTaken = true;
    status_t status = xattr_calls::List(node, &fKnownXattrs);
    if (status == B_NOT_SUPPORTED) fKnownXattrs.clear();
    fKnownValid = status == B_OK || status == B_NOT_SUPPORTED;
  }
  return fKnownValid ? &fKnownXattrs : nullptr;
}

void AttrLookupCache::Forget() {
  // The name does not matter here, as TakeValue drops the kept value even without a match.
  TakeValue("");
  fMissed = false;
  fKnownTaken = false;
  fKnownValid = false;
  fKnownXattrs.clear();
}
