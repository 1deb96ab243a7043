#include "platform/storage/BNode.h"

// BNode's listing of attribute names: the names in the order the file
// system lists them, typed and plain xattrs under their attribute names,
// and, when the caller asked to keep them, the values read with the names
// and the stamp that says whether they still hold. Lookups, reads, writes
// and removal are in BNode.cc.

#include <sys/stat.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "platform/storage/AttrLayout.h"
#include "platform/storage/AttrNameRules.h"
#include "platform/storage/StorageCalls.h"
#include "platform/storage/StorageCounters.h"
#include "platform/storage/XattrCalls.h"
#include "platform/support/TypeConstants.h"

using attr_name_rules::HasXattrNamespace;

status_t BNode::GetNextAttrName(char* buffer) {
  if (buffer == nullptr) return B_BAD_VALUE;
  if (fStatus != B_OK) return fStatus;
  if (!fListed) {
    fListed = true;
    fNextAttr = 0;
    fListStatus = ListAttrNames(&fAttrNames, &fKept);
    if (fListStatus != B_OK) {
      fAttrNames.clear();
      fKept.holds = false;
    }
  }
  if (fNextAttr < fAttrNames.size()) {
    const std::string& name = fAttrNames[fNextAttr++];
    std::memcpy(buffer, name.c_str(), name.size() + 1);
    return B_OK;
  }
  if (fListStatus != B_OK) {
    status_t error = fListStatus;
    fListStatus = B_OK;
    return error;
  }
  return B_ENTRY_NOT_FOUND;
}

void BNode::KeepListedValues() {
  if (fListed) return;
  fKept.wanted = true;
}

bool BNode::GetListedValues(NodeStamp* stamp, const std::vector<std::string>** names,
                            const std::vector<AttrValue>** values) const {
  if (!fListed || !fKept.holds || fNextAttr < fAttrNames.size()) return false;
  *stamp = fKept.stamp;
  *names = &fAttrNames;
  *values = &fKept.values;
  return true;
}

bool BNode::StampForKeeping(NodeStamp* stamp) const {
  // The clock first: a change after it is stamped later than it.
  const int64_t clockBefore = ChangeTimeClockNow();
  struct stat info;
  TheStorageCounters().stats++;
  const int result = fFd >= 0 ? TheStorageCalls().StatOpen(fFd, &info)
                              : TheStorageCalls().Stat(fHostPath.c_str(), false, &info);
  // A link's file system is that of the folder holding it, which a statfs
  // of its path does not ask: its values are read again instead.
  if (result != 0 || S_ISLNK(info.st_mode)) return false;
  *stamp = StampOfStat(info);
  return ChangeTimeIsExact({fFd, fHostPath.c_str()}, *stamp, clockBefore);
}

namespace {

// A value as ReadAttr reads it from the raw bytes of an xattr.
AttrValue ValueOfXattr(const std::string& xattrName, std::string raw) {
  if (attr_layout::TypedNameFrom(xattrName)) {
    if (std::optional<attr_layout::TypedValue> typed = attr_layout::SplitTypedValue(raw)) {
      return {typed->type, std::string(typed->bytes)};
    }
  }
  return {B_XATTR_TYPE, std::move(raw)};
}

}  // namespace

status_t BNode::ListAttrNames(std::vector<std::string>* names, KeptListing* kept) const {
  const xattr_calls::NodeHandle node{fFd, fHostPath.c_str()};
  const bool keeping = kept->wanted;
  kept->values.clear();
  kept->holds = keeping && StampForKeeping(&kept->stamp);
  std::vector<std::string> xattrs;
  status_t status = xattr_calls::List(node, &xattrs);
  if (status == B_NOT_SUPPORTED) return B_OK;
  if (status != B_OK) return status;
  // Listing needs no right to read; reading a user xattr does. A failed
  // size query means the values cannot be read, so nothing is shown.
  bool readable = fOpenedForAttrs;
  // While keeping: how the first plain user xattr read that did not find
  // it gone ended, which answers the question the size query below asks.
  std::optional<status_t> firstPlainUserRead;
  bool typedShadows = false;  // a typed name may stand for a plain xattr's too
  std::vector<uint8> typedValue;  // while keeping: which values are typed
  for (const std::string& xattrName : xattrs) {
    std::string name = xattrName;
    AttrValue value;
    bool typed = false;  // holds a typed attribute
    const bool typedLayout = attr_layout::TypedNameFrom(xattrName).has_value();
    if (typedLayout) {
      size_t size = 0;
      std::string raw;
      status = keeping ? xattr_calls::Get(node, xattrName.c_str(), &raw) : B_ERROR;
      if (status == B_OK) {
        size = raw.size();
      } else {
        // Asked again as the listing asks, so that it ends as it would.
        if (keeping) kept->holds = false;
        status = xattr_calls::GetSize(node, xattrName.c_str(), &size);
      }
      if (status == B_ENTRY_NOT_FOUND) continue;  // removed since the listing
      if (status != B_OK) return status;
      readable = true;
      name = attr_name_rules::ListedName(xattrName, size);
      typed = attr_name_rules::HoldsTypedValue(size);
      if (keeping) value = ValueOfXattr(xattrName, std::move(raw));
    } else if (keeping) {
      std::string raw;
      status = xattr_calls::Get(node, xattrName.c_str(), &raw);
      const bool user = xattrName.starts_with("user.");
      if (user && status != B_ENTRY_NOT_FOUND && !firstPlainUserRead) firstPlainUserRead = status;
      if (status != B_OK) kept->holds = false;
      value = {B_XATTR_TYPE, std::move(raw)};
    }
    if (name.size() >= B_ATTR_NAME_LENGTH) continue;
    if (keeping) {
      typedShadows = typedShadows || (typed && HasXattrNamespace(name));
      typedValue.push_back(typed ? 1 : 0);
      kept->values.push_back(std::move(value));
    }
    names->push_back(std::move(name));
  }
  if (keeping && firstPlainUserRead == B_OK) readable = true;
  // Plain user xattrs only: one size query tells whether they can be read.
  if (!readable) {
    for (const std::string& xattrName : xattrs) {
      if (!xattrName.starts_with("user.")) continue;
      size_t size = 0;
      status = xattr_calls::GetSize(node, xattrName.c_str(), &size);
      if (status == B_OK) break;
      if (status != B_ENTRY_NOT_FOUND) return status;
    }
  }
  // A name both typed and a plain xattr's reads as the typed attribute.
  if (typedShadows) {
    for (size_t i = 0; i < names->size(); i++) {
      if (typedValue[i] == 0 || !HasXattrNamespace((*names)[i])) continue;
      for (size_t j = 0; j < names->size(); j++) {
        if (typedValue[j] == 0 && (*names)[j] == (*names)[i]) kept->values[j] = kept->values[i];
      }
    }
  }
  return B_OK;
}

status_t BNode::RewindAttrs() {
  if (fStatus != B_OK) return fStatus;
  fLookups.Forget();
  fListed = false;
  fListStatus = B_OK;
  fAttrNames.clear();
  fNextAttr = 0;
  fKept.holds = false;
  fKept.values.clear();
  return B_OK;
}
