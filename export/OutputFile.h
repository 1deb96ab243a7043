// OutputFile: the file an export writes, created or emptied at its path and
// typed by its "BEOS:TYPE" attribute when complete.
//
// Opened read-write, created when missing and emptied when present; a path
// that cannot be opened so (a missing folder, a folder, no permission) makes
// Created() false and every write fail. Finish writes the type attribute
// (not every file system keeps user attributes; the text is complete
// without it), syncs and closes, and tells whether everything arrived.
// Not thread-safe.
#pragma once

#include <string_view>

#include "export/OutfileBuffer.h"
#include "platform/storage/BFile.h"

class OutputFile : public ByteSink {
 public:
  explicit OutputFile(const char* path);

  bool Created() const { return fFile.InitCheck() == B_OK; }
  ssize_t Write(const void* bytes, size_t size) override { return fFile.Write(bytes, size); }

  // Types, syncs and closes the file; false when a write (writtenStatus), the
  // sync or the close failed.
  bool Finish(std::string_view type, status_t writtenStatus);

 private:
  BFile fFile;
};
