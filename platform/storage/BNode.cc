/*
 * Binds a node to a file, folder or link and looks up, writes and removes its typed attributes,
 * which are stored as xattrs. A successful SetTo leaves a host path and sometimes an open
 * descriptor, and each xattr call gets both as one handle. Lookup and removal try the typed xattr
 * of a name first, then the plain xattr of that very name. Attribute calls without a successful
 * SetTo return the stored status. Writes and removals drop fLookups before touching the node, so
 * later lookups cannot answer from outdated values.
 */
#include "platform/storage/BNode.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <optional>
#include <cstring>
#include <string_view>

#include "platform/storage/AttrLayout.h"
#include "platform/storage/AttrNameRules.h"
#include "platform/storage/HostPath.h"
#include "platform/storage/StorageCalls.h"
#include "platform/storage/StorageCounters.h"
#include "platform/storage/XattrCalls.h"
#include "platform/support/TypeConstants.h"

using attr_name_rules::CanBePlainXattr;
using attr_name_rules::FitsXattrName;
using attr_name_rules::HasXattrNamespace;
using attr_name_rules::HoldsTypedValue;
using attr_name_rules::kMaxXattrValueSize;

BNode::BNode(const entry_ref* ref) { SetTo(ref); }

BNode::BNode(const BEntry* entry) { SetTo(entry); }

BNode::BNode(const char* path) { SetTo(path); }

BNode::~BNode() { CloseDescriptor(); }

status_t BNode::SetTo(const entry_ref* ref) {
  if (ref == nullptr) {
    Unset();
    return fStatus = B_BAD_VALUE;
  }
  return SetTo(ref->Path());
}

// Uses a descriptor only for an entry listed as a regular file. For other kinds, or when the open
// fails, it falls back to SetTo by path.
status_t BNode::SetTo(const BEntry* entry) {
  if (entry == nullptr || entry->InitCheck() != B_OK) {
    Unset();
    return fStatus = entry == nullptr ? B_BAD_VALUE : entry->InitCheck();
  }
  if (entry->Kind() == BEntry::ListedKind::kFile && OpenListedFile(entry->PathText())) {
    return fStatus = B_OK;
  }
  return SetTo(entry->PathText().c_str());
}

// Leaves fStatus at B_NO_INIT even on success, so the caller has to set B_OK. On failure fHostPath
// stays empty as well.
bool BNode::OpenListedFile(const std::string& path) {
  Unset();
  std::string hostPath = HostPathFor(path.c_str());
  // Without O_NOFOLLOW a link put in the file's place would be followed, and
  // without O_NONBLOCK a FIFO would block the open; anything the open
  // refuses (a link, a socket, no read permission, no descriptor left) is
  // reached by path instead.
  TheStorageCounters().opens++;
  const int fd = TheStorageCalls().Open(
      hostPath.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0);
  if (fd < 0) return false;
  fFd = fd;
  fOpenedForAttrs = true;
  fHostPath = std::move(hostPath);
  return true;
}

status_t BNode::SetTo(const char* path) {
  Unset();
  if (path == nullptr || path[0] == '\0') return fStatus = B_BAD_VALUE;
  std::string hostPath = HostPathFor(path);
  struct stat info;
  TheStorageCounters().stats++;
  // Looks at a link itself, not its target, so a dangling link passes. fHostPath is filled only
  // once this succeeds.
  const int result = TheStorageCalls().Stat(hostPath.c_str(), false, &info);
  if (result != 0) return fStatus = StatusFromErrno(-result);
  fHostPath = std::move(hostPath);
  return fStatus = B_OK;
}

// Also drops the KeepListedValues and ListAfterMiss requests, so both have to be made again after
// each SetTo; RewindAttrs leaves them in force.
void BNode::Unset() {
  CloseDescriptor();
  fHostPath.clear();
  fStatus = B_NO_INIT;
  fListed = false;
  fListStatus = B_OK;
  fAttrNames.clear();
  fNextAttr = 0;
  fKept = KeptListing();
  fLookups.Forget();
  fListAfterMiss = false;
}

void BNode::ListAfterMiss() { fListAfterMiss = true; }

// The path comes by value because Unset clears fHostPath, which a caller may have passed in. The
// fd must not be the descriptor already held, since Unset closes that one. A negative fd leaves
// the node at B_NO_INIT.
void BNode::AdoptDescriptor(int fd, std::string path) {
  Unset();
  fFd = fd;
  fHostPath = std::move(path);
  fStatus = fd >= 0 ? B_OK : B_NO_INIT;
}

status_t BNode::CloseDescriptor() {
  if (fFd < 0) return B_OK;
  TheStorageCounters().closes++;
  const int result = TheStorageCalls().Close(fFd);
  fFd = -1;
  fOpenedForAttrs = false;
  // Linux releases the descriptor even when close reports an error.
  return result == 0 ? B_OK : StatusFromErrno(-result);
}

status_t BNode::FetchAttr(const char* name, Value* value) const {
  if (name[0] == '\0') return B_BAD_VALUE;
  const std::string xattrName = attr_layout::XattrNameFor(name);
  // A name with an xattr namespace is a typed attribute or a plain xattr;
  // the node's xattr names tell which, instead of a read that fails. Once a
  // name was missing they answer for every name, when the caller asked so.
  const bool useListing = HasXattrNamespace(name) || (fListAfterMiss && fLookups.HasMissed());
  const std::vector<std::string>* known = useListing ? fLookups.KnownXattrs({fFd, fHostPath.c_str()}) : nullptr;
  // Without a listing every name counts as possibly present, and the read itself decides.
  const auto isKnown = [known](std::string_view xattr) {
    return known == nullptr || std::find(known->begin(), known->end(), xattr) != known->end();
  };
  if (FitsXattrName(xattrName) && isKnown(xattrName)) {
    std::string raw;
    status_t status = xattr_calls::Get({fFd, fHostPath.c_str()}, xattrName.c_str(), &raw);
    if (status == B_OK) {
      if (std::optional<attr_layout::TypedValue> typed = attr_layout::SplitTypedValue(raw)) {
        value->type = typed->type;
        value->bytes.assign(typed->bytes);
        return B_OK;
      }
      // Too short for a type code: a plain xattr under its full name.
    } else if (status == B_ENTRY_NOT_FOUND || status == B_NOT_SUPPORTED) {
      // A plain xattr may still carry the name, so the lookup goes on. Other errors are returned
      // at once, so that a failing device is not mistaken for a missing attribute.
      fLookups.NoteMiss();
    } else {
      return status;
    }
  }
  if (!isKnown(name)) return B_ENTRY_NOT_FOUND;
  return FetchPlainAttr(name, value);
}

status_t BNode::FetchPlainAttr(const char* name, Value* value) const {
  if (!CanBePlainXattr(name)) return B_ENTRY_NOT_FOUND;
  std::string raw;
  status_t status = xattr_calls::Get({fFd, fHostPath.c_str()}, name, &raw);
  if (status == B_NOT_SUPPORTED) return B_ENTRY_NOT_FOUND;
  if (status != B_OK) return status;
  // A well-formed typed xattr is an attribute under its decoded name only.
  if (!attr_name_rules::ReadsAsPlain(name, raw.size())) return B_ENTRY_NOT_FOUND;
  value->type = B_XATTR_TYPE;
  value->bytes = std::move(raw);
  return B_OK;
}

status_t BNode::GetAttrInfo(const char* name, attr_info* info) const {
  if (name == nullptr || info == nullptr) return B_BAD_VALUE;
  if (fStatus != B_OK) return fStatus;
  fLookups.TakeValue(name);  // a value kept before is stale by now
  Value value;
  status_t status = FetchAttr(name, &value);
  if (status != B_OK) return status;
  info->type = value.type;
  info->size = static_cast<off_t>(value.bytes.size());
  // The size has to be taken before this move, which hands the bytes over for a following
  // ReadAttr.
  fLookups.KeepValue(name, std::move(value));
  return B_OK;
}

ssize_t BNode::ReadAttr(const char* name, type_code, off_t offset, void* buffer,
                        size_t length) const {
  if (name == nullptr || offset < 0 || (buffer == nullptr && length > 0)) return B_BAD_VALUE;
  if (fStatus != B_OK) return fStatus;
  Value value;
  if (std::optional<Value> kept = fLookups.TakeValue(name)) {
    value = std::move(*kept);
  } else {
    status_t status = FetchAttr(name, &value);
    if (status != B_OK) return status;
  }
  const size_t start = static_cast<size_t>(offset);
  // Testing for the end first keeps the subtraction below from wrapping. With a 10-byte value,
  // offset 8 and length 5 give a count of 2, and offset 10 gives 0.
  if (start >= value.bytes.size()) return 0;
  const size_t count = std::min(length, value.bytes.size() - start);
  if (count > 0) std::memcpy(buffer, value.bytes.data() + start, count);
  return static_cast<ssize_t>(count);
}

ssize_t BNode::WriteAttr(const char* name, type_code type, off_t offset, const void* buffer,
                         size_t length) {
  if (name == nullptr || name[0] == '\0' || offset < 0 || (buffer == nullptr && length > 0)) {
    return B_BAD_VALUE;
  }
  if (fStatus != B_OK) return fStatus;
  fLookups.Forget();
  const std::string xattrName = attr_layout::XattrNameFor(name);
  if (std::strlen(name) > attr_layout::kMaxNameLength || !FitsXattrName(xattrName)) {
    return B_NAME_TOO_LONG;
  }
  const size_t start = static_cast<size_t>(offset);
  // Compared in two steps so that start + length cannot overflow: the first test guarantees that
  // kMaxXattrValueSize - start does not wrap.
  if (start > kMaxXattrValueSize || length > kMaxXattrValueSize - start) {
    return StatusFromErrno(E2BIG);
  }
  const xattr_calls::NodeHandle node{fFd, fHostPath.c_str()};
  std::string bytes;
  // The xattr is set as a whole, so a write at a later offset starts from the old bytes. With
  // "abcdef" stored, writing "X" at offset 2 gives "abXdef", while at offset 0 it gives just "X".
  if (start > 0) {
    std::string raw;
    if (xattr_calls::Get(node, xattrName.c_str(), &raw) == B_OK) {
      if (std::optional<attr_layout::TypedValue> typed = attr_layout::SplitTypedValue(raw)) {
        bytes.assign(typed->bytes);
      }
    }
  }
  // Only ever grows the value, filling any gap with zeros: 2 bytes at offset 4 of an empty value
  // make 6 bytes, the first four zero.
  if (bytes.size() < start + length) bytes.resize(start + length, '\0');
  if (length > 0) std::memcpy(bytes.data() + start, buffer, length);
  status_t status =
      xattr_calls::Set(node, xattrName.c_str(), attr_layout::JoinTypedValue(type, bytes));
  if (status != B_OK) return status;
  return static_cast<ssize_t>(length);
}

status_t BNode::RemoveAttr(const char* name) {
  if (name == nullptr || name[0] == '\0') return B_BAD_VALUE;
  if (fStatus != B_OK) return fStatus;
  fLookups.Forget();
  const xattr_calls::NodeHandle node{fFd, fHostPath.c_str()};
  // Only an xattr that reads as the attribute of this name is removed.
  const std::string xattrName = attr_layout::XattrNameFor(name);
  size_t size = 0;
  if (FitsXattrName(xattrName)) {
    status_t status = xattr_calls::GetSize(node, xattrName.c_str(), &size);
    if (status == B_OK && HoldsTypedValue(size)) {
      return xattr_calls::Remove(node, xattrName.c_str());
    }
    if (status != B_OK && status != B_ENTRY_NOT_FOUND && status != B_NOT_SUPPORTED) {
      return status;
    }
  }
  if (!CanBePlainXattr(name)) return B_ENTRY_NOT_FOUND;
  // A name in the typed layout is plain only while its value is too short for a type code, so the
  // size is checked first. Otherwise this would delete an attribute that goes by its decoded name.
  if (attr_layout::TypedNameFrom(name)) {
    status_t status = xattr_calls::GetSize(node, name, &size);
    if (status != B_OK) return status == B_NOT_SUPPORTED ? B_ENTRY_NOT_FOUND : status;
    if (!attr_name_rules::ReadsAsPlain(name, size)) return B_ENTRY_NOT_FOUND;
  }
  status_t status = xattr_calls::Remove(node, name);
  return status == B_NOT_SUPPORTED ? B_ENTRY_NOT_FOUND : status;
}

status_t BNode::Sync() {
  if (fStatus != B_OK) return fStatus;
  // The descriptor from OpenListedFile is read-only, so no file data was written through it.
  if (fFd < 0 || fOpenedForAttrs) return B_OK;
  const int result = TheStorageCalls().Sync(fFd);
  return result == 0 ? B_OK : StatusFromErrno(-result);
}
