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
// GetNextAttrName yields the names in the order the file system lists
// them. A "user.haiku." xattr is the typed attribute it names when its value
// holds a type code, and a plain 'XATR' attribute under its full xattr name
// when the value is shorter. A node whose attributes cannot be read (no
// right to read the file, a failing device) yields no names but the error,
// as a node that cannot be opened does. ReadAttr and GetAttrInfo reach a
// name without an xattr namespace as a typed xattr; a name with one
// ("user.", "trusted.", "security.", "system.") may be a typed attribute or
// a plain xattr, the typed one first.
//
// What a node keeps between calls, and when it lets go of it:
//   fAttrNames, the enumeration's names, each as it will be yielded: made
//     at the first GetNextAttrName after SetTo or RewindAttrs (one
//     listxattr, plus one size query for each "user.haiku." xattr; a node
//     with none of those, not held open for reading, queries its first
//     other "user." xattr to learn whether it may read them); kept until
//     SetTo, Unset or RewindAttrs, so writes show only after RewindAttrs.
//   fKept, when KeepListedValues was called before the enumeration began:
//     the node's stamp and the value of every name the enumeration yields,
//     read by the listing in place of its size queries; kept until SetTo,
//     Unset or RewindAttrs.
//   fLookups (AttrLookupCache.h): the node's xattr names, listed at the
//     first GetAttrInfo or ReadAttr of a name with an xattr namespace (or,
//     after ListAfterMiss, of any name once one was missing), and
//     the value GetAttrInfo read, used up by a ReadAttr of the same name
//     right after it, so the pair costs one getxattr; both dropped by SetTo,
//     Unset, RewindAttrs, WriteAttr and RemoveAttr.
// Not thread-safe.
#pragma once

#include <string>
#include <vector>

#include "platform/storage/AttrLookupCache.h"
#include "platform/storage/BEntry.h"
#include "platform/storage/EntryRef.h"
#include "platform/storage/NodeStamp.h"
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

  // Beyond the Be API, for a caller that keeps what it listed: called before
  // the enumeration begins, the listing stamps the node first (NodeStamp.h)
  // and reads every value, at the cost of the size queries it makes anyway
  // plus one read per plain xattr. Once the enumeration has ended,
  // GetListedValues gives the stamp, the names it yielded and, for each in
  // turn, the value ReadAttr would have read then (type and whole bytes); false
  // when they cannot stand for the node while its stamp stays the same (a
  // value could not be read, or a later change might keep the stamp:
  // ChangeTimeIsExact). The values stay the node's.
  void KeepListedValues();
  bool GetListedValues(NodeStamp* stamp, const std::vector<std::string>** names,
                       const std::vector<AttrValue>** values) const;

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
  // For a caller about to look up many names the node may lack (a row of
  // an export, what an import compares): once one lookup finds its name
  // missing, the later ones answer from one listing of the node's xattrs,
  // so an absent name costs no system call. Until SetTo, Unset, RewindAttrs,
  // WriteAttr or RemoveAttr, an xattr another program adds meanwhile does
  // not show. Ends with SetTo or Unset.
  void ListAfterMiss();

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
  using Value = AttrValue;
  // Opens the file at path for its attributes; false (and nothing held)
  // when it cannot be opened.
  bool OpenListedFile(const std::string& path);
  // What a listing keeps beside the names, when asked to.
  struct KeptListing {
    bool wanted = false;
    bool holds = false;  // the values stand for the node while the stamp stays
    NodeStamp stamp;
    std::vector<AttrValue> values;  // one per name, in order
  };
  // The names GetNextAttrName yields, in order; an error when the node's
  // attributes cannot be listed or read. With kept->wanted, their values too.
  status_t ListAttrNames(std::vector<std::string>* names, KeptListing* kept) const;
  // Stamps the node for kept; false when its values may not be kept.
  bool StampForKeeping(NodeStamp* stamp) const;
  status_t FetchAttr(const char* name, Value* value) const;
  status_t FetchPlainAttr(const char* name, Value* value) const;

  std::string fHostPath;  // the mapped path, for the l*xattr calls
  int fFd = -1;
  bool fOpenedForAttrs = false;  // fFd is the node's own read-only descriptor
  status_t fStatus = B_NO_INIT;
  bool fListed = false;
  status_t fListStatus = B_OK;
  std::vector<std::string> fAttrNames;  // the names GetNextAttrName yields
  size_t fNextAttr = 0;
  bool fListAfterMiss = false;
  KeptListing fKept;
  mutable AttrLookupCache fLookups;
};
