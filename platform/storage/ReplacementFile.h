// ReplacementFile: a file written anew at a path, where the file already
// there stays as it was until the new one is complete.
//
// The path's links are followed to the file they end at, which need not
// exist yet: that file is replaced, never a link. The bytes go to a new file
// beside it (same folder, a hidden name), made with the previous file's
// permissions, and where allowed its owner, group, user xattrs and access
// list; without a previous file, 0666 less the umask. Commit closes the new
// file and renames it over the target; the caller syncs first. A
// replacement that fails, is abandoned or is destroyed before Commit removes
// its new file and leaves the target alone.
//
// A character device (/dev/null, a terminal) and a name of an open
// descriptor (/dev/stdout, /dev/fd/N, /proc/self/fd/N) are opened and
// written in place as they are: there is no file to replace. Anything else
// that cannot take a table (a folder, a FIFO, a socket, a file the caller
// may not write, a folder where no file can be made) fails InitCheck and
// nothing is made. Every call goes through TheStorageCalls(). Not
// thread-safe.
#pragma once

#include <sys/stat.h>

#include <string>

#include "platform/storage/BFile.h"

// A file by device and inode, whatever path names it.
struct FileIdentity {
  dev_t device = 0;
  ino_t inode = 0;

  static FileIdentity Of(const struct stat& info) { return {info.st_dev, info.st_ino}; }
  bool operator==(const FileIdentity&) const = default;
};

class ReplacementFile : public BFile {
 public:
  explicit ReplacementFile(const char* path);
  ~ReplacementFile() override;

  bool InPlace() const { return fInPlace; }
  // The host path of the new file while it exists (for a signal handler to
  // remove); "" in place, after Commit and after a failure.
  const std::string& TemporaryPath() const { return fTemporary; }
  // The host path the new file takes.
  const std::string& TargetPath() const { return fTarget; }
  // The file being written, and whether there was one to replace (then
  // replaced holds it).
  FileIdentity Written() const { return fWritten; }
  bool Replaces(FileIdentity* replaced) const;

  // Closes the new file and renames it into place (in place: closes).
  status_t Commit();
  // Closes and removes the new file; the target stays as it was (in place:
  // closes).
  void Abandon();

 private:
  status_t MakeBeside(const struct stat* previous);

  bool fInPlace = false;
  bool fHadPrevious = false;
  std::string fTarget;
  std::string fTemporary;
  FileIdentity fWritten;
  FileIdentity fPrevious;
};
