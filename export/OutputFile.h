// OutputFile: the file an export writes, typed by its "BEOS:TYPE" attribute
// when complete, and only then put in the place its path names
// (ReplacementFile.h): until Finish succeeds, whatever was at the path stays
// as it was, and an export that fails or is dropped leaves no file behind.
// Character devices are written in place.
//
// A path that cannot take the table (a missing folder, a folder, a FIFO, no
// permission) makes Created() false and every write fail. Finish writes the
// type attribute (not every file system keeps user attributes; the text is
// complete without it), syncs, and puts the file in place; it tells whether
// everything arrived. Not thread-safe.
#pragma once

#include <string>
#include <string_view>

#include "export/OutfileBuffer.h"
#include "export/OutputTarget.h"
#include "platform/storage/ReplacementFile.h"

class OutputFile : public ByteSink {
 public:
  explicit OutputFile(const char* path);

  bool Created() const { return fFile.InitCheck() == B_OK; }
  // Why the file could not be made (B_OK once it was).
  status_t CreateStatus() const { return fFile.InitCheck(); }
  ssize_t Write(const void* bytes, size_t size) override { return fFile.Write(bytes, size); }

  // Types, syncs and puts the file in place; false when a write
  // (writtenStatus), the sync, the close or the rename failed, and then
  // nothing at the path has changed (but for a device, which was written).
  bool Finish(std::string_view type, status_t writtenStatus);

  // Whether entry (whose leaf name is leaf) is the file being written or
  // the one it replaces.
  bool Is(const BEntry& entry, const char* leaf) const { return fTarget.Is(entry, leaf); }
  // The new file's host path while it is unfinished; "" otherwise.
  const std::string& UnfinishedPath() const { return fFile.TemporaryPath(); }

 private:
  OutputTarget fTarget;
  ReplacementFile fFile;
};
