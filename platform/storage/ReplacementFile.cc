#include "platform/storage/ReplacementFile.h"

#include <fcntl.h>

#include <random>
#include <string_view>
#include <vector>

#include "platform/storage/HostPath.h"
#include "platform/storage/PathText.h"
#include "platform/storage/StorageCalls.h"
#include "platform/storage/StorageCounters.h"
#include "platform/storage/XattrCalls.h"

namespace {

// Linux gives up on a chain of links after this many.
constexpr int kMaxLinkHops = 40;
constexpr int kNameTries = 64;
// Room in a name of 255 bytes for the dot, the separator and the suffix.
constexpr size_t kLeafPartLength = 200;
constexpr int kNewFileFlags = O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY;

// Names of open descriptors: what /dev/stdout and /dev/fd/N lead to.
bool NamesADescriptor(std::string_view path) {
  return path.starts_with("/proc/") || path.starts_with("/dev/fd/");
}

std::string FolderOf(const std::string& path) {
  std::string folder;
  if (!path_text::Parent(path, &folder)) folder = "/";
  return folder;
}

// Follows the links at path's leaf to where they end; whether one of the
// names on the way is an open descriptor's.
status_t ResolveLinks(std::string* path, bool* descriptor) {
  StorageCalls& calls = TheStorageCalls();
  for (int hop = 0; hop < kMaxLinkHops; hop++) {
    if (NamesADescriptor(*path)) *descriptor = true;
    struct stat info;
    TheStorageCounters().stats++;
    if (calls.Stat(path->c_str(), false, &info) != 0 || !S_ISLNK(info.st_mode)) return B_OK;
    std::vector<char> target(static_cast<size_t>(info.st_size > 0 ? info.st_size : 255) + 2);
    const ssize_t length = calls.ReadLink(path->c_str(), target.data(), target.size());
    if (length < 0) return StatusFromErrno(static_cast<int>(-length));
    if (static_cast<size_t>(length) >= target.size()) return B_BUSY;  // changed under us
    std::string text(target.data(), static_cast<size_t>(length));
    if (text.empty()) return B_ENTRY_NOT_FOUND;
    *path = text.front() == '/' ? text : path_text::Join(FolderOf(*path), text);
  }
  return B_LINK_LIMIT;
}

// What a file that is there must be for a table to replace it.
status_t ReplaceableStatus(const std::string& path, const struct stat& info) {
  if (S_ISDIR(info.st_mode)) return B_IS_A_DIRECTORY;
  // A FIFO or socket passes bytes to whoever reads; a disk is no file.
  if (!S_ISREG(info.st_mode)) return StatusFromErrno(ENXIO);
  // The file the user may not write (or on a read-only mount) is not
  // replaced either: the check opens it for writing, without emptying it.
  StorageCalls& calls = TheStorageCalls();
  TheStorageCounters().opens++;
  const int fd = calls.Open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0);
  if (fd < 0) return StatusFromErrno(-fd);
  TheStorageCounters().closes++;
  calls.Close(fd);
  return B_OK;
}

bool CarriedOver(std::string_view xattr) {
  return xattr.starts_with("user.") || xattr == "system.posix_acl_access";
}

std::string NewFileName(const std::string& folder, const std::string& leaf) {
  static constexpr char kLetters[] =
      "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  thread_local std::mt19937 random{std::random_device{}()};
  std::uniform_int_distribution<size_t> pick(0, sizeof kLetters - 2);
  std::string name = "." + leaf.substr(0, kLeafPartLength) + ".";
  for (int i = 0; i < 6; i++) name += kLetters[pick(random)];
  // A relative folder keeps its "./", so the text is never taken for "~".
  const std::string path = path_text::Join(folder, name);
  return path.front() == '/' ? path : "./" + path;
}

}  // namespace

ReplacementFile::ReplacementFile(const char* path) {
  if (path == nullptr || path[0] == '\0') {
    SetStatus(B_BAD_VALUE);
    return;
  }
  fTarget = HostPathFor(path);
  bool descriptor = false;
  const status_t resolved = ResolveLinks(&fTarget, &descriptor);
  if (resolved != B_OK) {
    SetStatus(resolved);
    return;
  }
  struct stat previous;
  TheStorageCounters().stats++;
  const bool exists = TheStorageCalls().Stat(fTarget.c_str(), true, &previous) == 0;
  if (descriptor || (exists && S_ISCHR(previous.st_mode))) {
    fInPlace = true;
    BFile::SetTo(path, B_READ_WRITE | B_CREATE_FILE | B_ERASE_FILE);
    return;
  }
  if (exists) {
    const status_t replaceable = ReplaceableStatus(fTarget, previous);
    if (replaceable != B_OK) {
      SetStatus(replaceable);
      return;
    }
  }
  SetStatus(MakeBeside(exists ? &previous : nullptr));
}

ReplacementFile::~ReplacementFile() { Abandon(); }

bool ReplacementFile::Replaces(FileIdentity* replaced) const {
  if (fHadPrevious && replaced != nullptr) *replaced = fPrevious;
  return fHadPrevious;
}

status_t ReplacementFile::MakeBeside(const struct stat* previous) {
  StorageCalls& calls = TheStorageCalls();
  const std::string folder = FolderOf(fTarget);
  const std::string leaf = path_text::Leaf(fTarget);
  // Never more open to others than the previous file was, even before its
  // permissions are copied.
  const mode_t mode = previous != nullptr ? (previous->st_mode & 0777) : 0666;
  int fd = -EEXIST;
  std::string name;
  for (int attempt = 0; attempt < kNameTries && fd == -EEXIST; attempt++) {
    name = NewFileName(folder, leaf);
    TheStorageCounters().opens++;
    fd = calls.Open(name.c_str(), kNewFileFlags, mode);
  }
  if (fd < 0) return StatusFromErrno(-fd);
  fTemporary = name;
  AdoptDescriptor(fd, name);

  struct stat written;
  TheStorageCounters().stats++;
  const int statResult = calls.StatOpen(fd, &written);
  if (statResult != 0) {
    Abandon();
    return StatusFromErrno(-statResult);
  }
  fWritten = FileIdentity::Of(written);
  if (previous == nullptr) return B_OK;

  fHadPrevious = true;
  fPrevious = FileIdentity::Of(*previous);
  // The rest is kept where the file system and the caller's rights allow.
  if (previous->st_uid != written.st_uid || previous->st_gid != written.st_gid) {
    calls.ChangeOwner(fd, previous->st_uid, previous->st_gid);
    calls.ChangeOwner(fd, static_cast<uid_t>(-1), previous->st_gid);
  }
  calls.ChangeMode(fd, previous->st_mode & 07777);
  const StorageNode from{-1, fTarget.c_str()};
  const StorageNode to{fd, nullptr};
  std::vector<std::string> names;
  if (xattr_calls::List(from, &names) == B_OK) {
    for (const std::string& xattr : names) {
      std::string value;
      if (CarriedOver(xattr) && xattr_calls::Get(from, xattr.c_str(), &value) == B_OK) {
        xattr_calls::Set(to, xattr.c_str(), value);
      }
    }
  }
  return B_OK;
}

status_t ReplacementFile::Commit() {
  if (InitCheck() != B_OK) return InitCheck();
  if (fInPlace) return Close();
  status_t status = Close();
  if (status == B_OK) {
    const int renamed = TheStorageCalls().Rename(fTemporary.c_str(), fTarget.c_str());
    if (renamed != 0) status = StatusFromErrno(-renamed);
  }
  if (status != B_OK) {
    Abandon();
    return status;
  }
  fTemporary.clear();
  // The rename itself reaches the disk with the folder.
  StorageCalls& calls = TheStorageCalls();
  const int folder = calls.Open(FolderOf(fTarget).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
  if (folder >= 0) {
    calls.Sync(folder);
    calls.Close(folder);
  }
  return B_OK;
}

void ReplacementFile::Abandon() {
  Close();
  if (fTemporary.empty()) return;
  TheStorageCalls().Unlink(fTemporary.c_str());
  fTemporary.clear();
}
