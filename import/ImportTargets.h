// ImportTargets: the files an import covers, from the paths given. A file
// stands for itself; a folder for its regular files one level deep, or for
// every regular file below it with recursive, in name order (folders before
// deeper ones in the order met). A link given itself is followed: to a
// folder, which is then walked under the name given, or to a file, which
// then is a target under its own path (the path the link leads to). Inside
// a folder, links, devices and (without recursive) subfolders are passed
// over; a path given itself that is none of those is kept, so its reader
// says what it is. Folders are walked through their descriptors, so no
// depth is too deep: a file whose path is longer than the system takes is
// reached through its folder's descriptor, which the target holds open
// (up to kMaxHeldFolders such folders per call; a file beyond them becomes a
// target with that error). A path that cannot be reached, or a folder that
// cannot be listed, becomes a target with an error. Thread-safe.
#pragma once

#include <memory>
#include <string>
#include <vector>

// An open folder, closed when the last target holding it is gone.
class HeldFolder {
 public:
  explicit HeldFolder(int fd) : fFd(fd) {}
  ~HeldFolder();
  HeldFolder(const HeldFolder&) = delete;
  HeldFolder& operator=(const HeldFolder&) = delete;
  int Descriptor() const { return fFd; }

 private:
  int fFd;
};

struct ImportTarget {
  ImportTarget(std::string shownPath, std::string failure = "", std::string shortPath = "",
               std::shared_ptr<const HeldFolder> folder = nullptr)
      : path(std::move(shownPath)),
        error(std::move(failure)),
        reachedAs(std::move(shortPath)),
        held(std::move(folder)) {}

  std::string path;   // as it is shown
  std::string error;  // empty when the file is to be read
  // The path the file is read and written by when path is too long for the
  // system: a short one through held's descriptor (/proc/PID/fd/N/LEAF, open
  // to this process's reader processes too); empty to use path itself.
  std::string reachedAs;
  std::shared_ptr<const HeldFolder> held;

  const std::string& AccessPath() const { return reachedAs.empty() ? path : reachedAs; }
};

constexpr size_t kMaxHeldFolders = 256;

std::vector<ImportTarget> ExpandImportTargets(const std::vector<std::string>& paths,
                                              bool recursive);
