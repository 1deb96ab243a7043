// AttrLookupCache: what a BNode keeps between its lookups of single
// attributes, so that the usual calls cost one system call each.
//
//   the value GetAttrInfo read (KeepValue): the ReadAttr right after it
//     takes it (TakeValue) instead of reading again; any TakeValue uses it
//     up, and the next KeepValue replaces it;
//   the node's xattr names (KnownXattrs): listed at the first lookup that
//     needs them and read by the later ones;
//   whether a lookup found its name missing (NoteMiss, HasMissed).
// Forget drops them all: the node calls it whenever what it stands for may have
// changed (another node, a rewind, a write or a removal). Not thread-safe.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/storage/XattrCalls.h"
#include "platform/support/SupportDefs.h"

// One attribute as read: its type code and bytes.
struct AttrValue {
  type_code type = 0;
  std::string bytes;
};

class AttrLookupCache {
 public:
  void KeepValue(const char* name, AttrValue value);
  // The value kept for name, if it is the one kept; the kept one is gone
  // either way.
  std::optional<AttrValue> TakeValue(const char* name);
  // The node's xattr names; null when they cannot be listed (lookups then
  // try each xattr in turn).
  const std::vector<std::string>* KnownXattrs(xattr_calls::NodeHandle node);
  void NoteMiss() { fMissed = true; }
  bool HasMissed() const { return fMissed; }
  void Forget();

 private:
  bool fHasValue = false;
  std::string fValueName;
  AttrValue fValue;
  bool fMissed = false;
  bool fKnownTaken = false;
  bool fKnownValid = false;
  std::vector<std::string> fKnownXattrs;
};
