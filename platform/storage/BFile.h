// BFile: a regular file opened by path, with the attributes of its node.
//
// Open modes are those of StorageDefs.h; a file that is created gets mode
// 0666 less the umask. InitCheck fails for a null or bad path. Write writes
// at the current position and moves on, returning the count written or a
// negative status. The destructor or Unset closes. Not thread-safe.
#pragma once

#include "platform/storage/BNode.h"

class BFile : public BNode {
 public:
  BFile() = default;
  BFile(const char* path, uint32 openMode);
  BFile(const entry_ref* ref, uint32 openMode);
  ~BFile() override;

  status_t SetTo(const char* path, uint32 openMode);
  status_t SetTo(const entry_ref* ref, uint32 openMode);
  // Closes; returns the close's status.
  status_t Close();

  ssize_t Write(const void* buffer, size_t size);
  ssize_t Read(void* buffer, size_t size);
};
