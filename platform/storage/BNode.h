// BNode: the typed attributes of one file, folder or link.
//
// A node never follows a symbolic link (a link shows its own attributes) and
// never opens a FIFO, socket or device in a way that could block. A node set
// from an entry that its folder listed as a regular file holds the file open
// (read-only, never following a link, never blocking) and reaches its
// attributes through that descriptor, which spares a path walk per call;
// every other node, and one whose open fails, is reached by path with the
// l*xattr calls (BFile uses its own descriptor). A node holds at most one
// descriptor, released by Unset or the destructor. The layout of typed
// attributes in xattrs is in AttrLayout.h.
//
// Names are listed once, at the first GetNextAttrName after SetTo or
// RewindAttrs, in the order the file system lists them: one listxattr, plus
// one size query for each "user.haiku." xattr (a value shorter than a type
// code makes it a plain 'XATR' attribute under its full xattr name).
// ReadAttr and GetAttrInfo reach a name without an xattr namespace directly,
// as a typed xattr. A name with one ("user.", "trusted.", "security.",
// "system.") may be a typed attribute or a plain xattr: the first such
// lookup lists the node's xattr names once (the enumeration's listing is its
// own), and the rest read only what that listing holds, the typed xattr
// before the plain one. The listing is kept until the node is set again,
// rewound, or writes or removes an attribute. GetAttrInfo keeps the value it
// read for the next ReadAttr of the same name, so the pair costs one
// getxattr. Not thread-safe.
#pragma once

#include <string>
#include <vector>

#include "platform/storage/BEntry.h"
#include "platform/storage/EntryRef.h"
#include "platform/storage/StorageDefs.h"

class BNode {
 public:
  BNode() = default;
  explicit BNode(const entry_ref* ref);
  explicit BNode(const BEntry* entry);
  explicit BNode(const char* path);
  virtual ~BNode();
  BNode(const BNode&) = delete;
  BNode& operator=(const BNode&) = delete;

  // B_ENTRY_NOT_FOUND when nothing is at the path (a dangling link is a node).
  status_t SetTo(const entry_ref* ref);
  status_t SetTo(const BEntry* entry);
  status_t SetTo(const char* path);
  void Unset();
  // B_OK while the node exists and is open.
  status_t InitCheck() const { return fStatus; }

  // Writes the next attribute name and its NUL into buffer
  // (B_ATTR_NAME_LENGTH bytes); B_ENTRY_NOT_FOUND after the last. A file
  // system without xattrs has no attributes.
  status_t GetNextAttrName(char* buffer);
  status_t RewindAttrs();

  // B_ENTRY_NOT_FOUND when the node has no attribute of that name.
  status_t GetAttrInfo(const char* name, attr_info* info) const;
  // Copies at most length bytes of the value from offset; returns the count,
  // or a negative status. The type argument does not filter.
  ssize_t ReadAttr(const char* name, type_code type, off_t offset, void* buffer,
                   size_t length) const;
  // Creates or replaces a typed attribute; returns the count written, or a
  // negative status (user attributes on a symbolic link are refused). At
  // offset 0 the value becomes exactly the bytes given; at a later offset the
  // bytes before it are kept (zeros where there were none).
  ssize_t WriteAttr(const char* name, type_code type, off_t offset, const void* buffer,
                    size_t length);
  // Removes the typed attribute of that name, or else the plain xattr that
  // GetAttrInfo would find under it.
  status_t RemoveAttr(const char* name);

  // Flushes written data to the device; the error of a failed write shows
  // here. B_OK for a node reached by path (its attributes are written at once).
  status_t Sync();

 protected:
  // For BFile: the node as an open descriptor (-1 when path-based), which
  // the node then owns.
  void AdoptDescriptor(int fd, std::string path);
  // Closes an adopted descriptor; returns the close's status.
  status_t CloseDescriptor();
  int Descriptor() const { return fFd; }
  const std::string& HostPath() const { return fHostPath; }
  void SetStatus(status_t status) { fStatus = status; }

 private:
  // One attribute as read: its type code and bytes.
  struct Value {
    type_code type = 0;
    std::string bytes;
  };
  // Opens the file at path for its attributes; false (and nothing held)
  // when it cannot be opened.
  bool OpenListedFile(const std::string& path);
  status_t FetchAttr(const char* name, Value* value) const;
  status_t FetchPlainAttr(const char* name, Value* value) const;
  void ForgetCachedValue() const;
  // The node's xattr names for lookups, listed at the first call; null when
  // they cannot be listed (lookups then try each xattr in turn).
  const std::vector<std::string>* KnownXattrs() const;
  void ForgetKnownXattrs() const;

  std::string fHostPath;  // the mapped path, for the l*xattr calls
  int fFd = -1;
  bool fOpenedForAttrs = false;  // fFd is the node's own read-only descriptor
  status_t fStatus = B_NO_INIT;
  bool fListed = false;
  status_t fListStatus = B_OK;
  std::vector<std::string> fAttrNames;  // xattr names as listed
  size_t fNextAttr = 0;
  // The value GetAttrInfo read, for the ReadAttr that follows it.
  mutable bool fHasCachedValue = false;
  mutable std::string fCachedName;
  mutable Value fCachedValue;
  // The listing KnownXattrs took.
  mutable bool fKnownTaken = false;
  mutable bool fKnownValid = false;
  mutable std::vector<std::string> fKnownXattrs;
};
