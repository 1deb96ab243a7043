#include "import/ImportTargets.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string Joined(const std::string& folder, const std::string& leaf) {
  return !folder.empty() && folder.back() == '/' ? folder + leaf : folder + "/" + leaf;
}

bool SameNode(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

ImportTarget FileTarget(std::string path) { return ImportTarget(std::move(path)); }

// The folders held open for files whose paths are too long, within one walk.
struct Holdings {
  std::shared_ptr<const HeldFolder> current;  // of the folder being listed, once needed
  size_t count = 0;
};

// The target for a file in the folder open as fd: by its path, or, when that
// is longer than the system takes, through a held descriptor of the folder.
ImportTarget FileTargetIn(int fd, const std::string& folderPath, const std::string& leaf,
                          Holdings* holdings) {
  std::string path = Joined(folderPath, leaf);
  if (path.size() < PATH_MAX) return FileTarget(std::move(path));
  if (!holdings->current && holdings->count < kMaxHeldFolders) {
    const int held = fcntl(fd, F_DUPFD_CLOEXEC, 3);
    if (held >= 0) {
      holdings->current = std::make_shared<const HeldFolder>(held);
      holdings->count++;
    }
  }
  if (!holdings->current) {
    return {std::move(path), "the path is longer than the system takes (" +
                                 std::to_string(PATH_MAX - 1) +
                                 " bytes), and too many such folders are held open already"};
  }
  std::string reachedAs = "/proc/" + std::to_string(getpid()) + "/fd/" +
                          std::to_string(holdings->current->Descriptor()) + "/" + leaf;
  return {std::move(path), "", std::move(reachedAs), holdings->current};
}

// The entries of the open folder, in name order; false (errno set) when it
// cannot be listed.
bool ListFolder(int folder, std::vector<std::string>* names) {
  const int listed = dup(folder);
  DIR* dir = listed >= 0 ? fdopendir(listed) : nullptr;
  if (dir == nullptr) {
    const int error = errno;
    if (listed >= 0) close(listed);
    errno = error;
    return false;
  }
  errno = 0;
  while (const dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") names->push_back(name);
  }
  const int error = errno;
  closedir(dir);
  errno = error;
  if (error != 0) return false;
  std::sort(names->begin(), names->end());
  return true;
}

// Walks the folder open as fd (which it closes), named path for the
// targets: its regular files, then each subfolder's walk when recursive;
// *heldCount counts the folders held open for their files. Every folder is
// reached from its parent's descriptor, so neither depth nor the length of
// the path is a limit; to hold no descriptor per level, the
// folder is let go while a subfolder is walked and found again as that
// subfolder's "..", which must be the same folder. Returns a descriptor of
// the folder's "..", or -1.
int WalkFolder(int fd, const std::string& path, bool recursive, size_t* heldCount,
               std::vector<ImportTarget>* out) {
  std::vector<std::string> names;
  struct stat self;
  if (fstat(fd, &self) != 0 || !ListFolder(fd, &names)) {
    out->push_back({path, std::string("cannot list the folder: ") + std::strerror(errno)});
  }
  std::vector<std::string> subfolders;
  Holdings holdings{nullptr, *heldCount};
  for (const std::string& name : names) {
    struct stat info;
    if (fstatat(fd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) continue;  // gone meanwhile
    if (S_ISREG(info.st_mode)) {
      out->push_back(FileTargetIn(fd, path, name, &holdings));
    } else if (S_ISDIR(info.st_mode) && recursive) {
      subfolders.push_back(name);
    }
  }
  *heldCount = holdings.count;
  for (size_t i = 0; i < subfolders.size(); i++) {
    const std::string subpath = Joined(path, subfolders[i]);
    const int sub =
        openat(fd, subfolders[i].c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (sub < 0) {
      if (errno != ENOENT) {
        out->push_back({subpath, std::string("cannot list the folder: ") + std::strerror(errno)});
      }
      continue;
    }
    close(fd);
    fd = WalkFolder(sub, subpath, recursive, heldCount, out);
    struct stat back;
    if (fd < 0 || fstat(fd, &back) != 0 || !SameNode(back, self)) {
      // Moved away while its subfolder was walked: the rest of it cannot be
      // found from here.
      if (fd >= 0) close(fd);
      for (size_t rest = i + 1; rest < subfolders.size(); rest++) {
        out->push_back({Joined(path, subfolders[rest]), "the folder above it moved while it was read"});
      }
      fd = -1;
      break;
    }
  }
  const int parent = fd >= 0 ? openat(fd, "..", O_RDONLY | O_DIRECTORY | O_CLOEXEC) : -1;
  if (fd >= 0) close(fd);
  return parent;
}

}  // namespace

HeldFolder::~HeldFolder() { close(fFd); }

std::vector<ImportTarget> ExpandImportTargets(const std::vector<std::string>& paths,
                                              bool recursive) {
  std::vector<ImportTarget> targets;
  size_t heldCount = 0;
  for (const std::string& path : paths) {
    // A link named here is followed, to a folder or a file.
    struct stat info;
    if (stat(path.c_str(), &info) != 0) {
      targets.push_back({path, std::strerror(errno)});
    } else if (S_ISDIR(info.st_mode)) {
      const int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      if (fd < 0) {
        targets.push_back({path, std::string("cannot list the folder: ") + std::strerror(errno)});
        continue;
      }
      const int parent = WalkFolder(fd, path, recursive, &heldCount, &targets);
      if (parent >= 0) close(parent);
    } else if (struct stat own; lstat(path.c_str(), &own) == 0 && S_ISLNK(own.st_mode)) {
      // The file it leads to is read and written, by its own path.
      char* real = realpath(path.c_str(), nullptr);
      if (real == nullptr) {
        targets.push_back({path, std::strerror(errno)});
        continue;
      }
      targets.push_back(FileTarget(real));
      std::free(real);
    } else {
      targets.push_back(FileTarget(path));
    }
  }
  return targets;
}
