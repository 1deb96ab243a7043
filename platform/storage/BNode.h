// BNode: the typed attributes of one file, folder or link.
//
// A node never follows a symbolic link (a link shows its own attributes) and
// never opens a FIFO, socket or device in a way that could block. The names
// are listed once, at the first GetNextAttrName after construction or
// RewindAttrs, in the order the file system lists them; the layout of typed
// attributes is in AttrLayout.h. ReadAttr and GetAttrInfo reach the named
// attribute directly, without listing. Not thread-safe.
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

  status_t SetTo(const entry_ref* ref);
  status_t SetTo(const BEntry* entry);
  status_t SetTo(const char* path);
  void Unset();
  // B_OK while the node exists and is open.
  status_t InitCheck() const { return fStatus; }

  // Writes the next attribute name and its NUL into buffer
  // (B_ATTR_NAME_LENGTH bytes); B_ENTRY_NOT_FOUND after the last.
  status_t GetNextAttrName(char* buffer);
  status_t RewindAttrs();

  // B_ENTRY_NOT_FOUND when the node has no attribute of that name.
  status_t GetAttrInfo(const char* name, attr_info* info) const;
  // Copies at most length bytes of the value from offset; returns the count,
  // or a negative status. The type argument does not filter.
  ssize_t ReadAttr(const char* name, type_code type, off_t offset, void* buffer,
                   size_t length) const;
  // Creates or replaces a typed attribute; returns the count written, or a
  // negative status (user attributes on a symbolic link are refused).
  ssize_t WriteAttr(const char* name, type_code type, off_t offset, const void* buffer,
                    size_t length);
  status_t RemoveAttr(const char* name);

  // Flushes written data to the device; the error of a failed write shows here.
  status_t Sync();

 protected:
  // For BFile: the node as an open descriptor (-1 when path-based).
  void AdoptDescriptor(int fd, std::string path);
  int Descriptor() const { return fFd; }
  const std::string& HostPath() const { return fHostPath; }
  void SetStatus(status_t status) { fStatus = status; }

 private:
  std::string fHostPath;  // the mapped path, for the l*xattr calls
  int fFd = -1;
  status_t fStatus = B_NO_INIT;
  bool fListed = false;
  std::vector<std::string> fAttrNames;
  size_t fNextAttr = 0;
};
