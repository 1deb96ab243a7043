// BFile: a regular file opened by path, with the attributes of its node.
//
// Open modes are those of StorageDefs.h; a file that is created gets mode
// 0666 less the umask. The path follows links. Only a regular file or a
// character device (/dev/null, a terminal) is opened: a folder fails with
// B_IS_A_DIRECTORY, a FIFO, socket or block device with ENXIO's status, and
// a FIFO is never opened (so opening never blocks and nobody reading it sees
// an open). InitCheck fails for a null or bad path.
// Write writes all the bytes at the current position and moves on, returning
// the count, or a negative status when any part failed (a full device shows
// here). Read reads until size bytes or the end. Errors the device reports
// late show in Sync (and Close). The destructor or Unset closes. Attributes
// go through the open descriptor. Not thread-safe.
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
