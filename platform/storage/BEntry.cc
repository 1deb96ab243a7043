/*
 * Keeps an entry as path text and asks the file system about it only when a question needs it.
 * SetTo stores a full path in fTail, after resolving links if asked, while SetListed stores a
 * shared folder text and a leaf name. PathText joins the two forms, and the other methods build on
 * it. After a failed SetTo, fStatus holds the error and the queries return it or false.
 */
#include "platform/storage/BEntry.h"

#include <sys/stat.h>

#include <cstring>
#include <vector>

#include "platform/storage/HostPath.h"
#include "platform/storage/PathText.h"
#include "platform/storage/StorageCalls.h"
#include "platform/storage/StorageCounters.h"

namespace {

// Linux gives up on a chain of links after this many, and so does SetTo.
constexpr int kMaxLinkHops = 40;

bool LstatPath(const std::string& path, struct stat* info) {
  TheStorageCounters().stats++;
  return TheStorageCalls().Stat(HostPathFor(path.c_str()).c_str(), false, info) == 0;
}

// Follows the link chain at path's leaf. A relative link target is taken
// from the link's folder, in the link's own path text.
status_t Traverse(std::string* path) {
  for (int hop = 0; hop < kMaxLinkHops; hop++) {
    struct stat info;
    // A path that cannot be examined ends the walk with success as well, so an entry may name
    // something that does not exist, such as the target of a dangling link.
    if (!LstatPath(*path, &info) || !S_ISLNK(info.st_mode)) return B_OK;
    // st_size may be 0 for a link, hence the 255. The spare bytes let a full buffer reveal a
    // longer target: for size 5 the buffer has 7 bytes, lengths up to 6 are taken, and 7 counts as
    // cut off.
    std::vector<char> target(static_cast<size_t>(info.st_size > 0 ? info.st_size : 255) + 2);
    ssize_t length =
        TheStorageCalls().ReadLink(HostPathFor(path->c_str()).c_str(), target.data(), target.size());
    if (length < 0) return StatusFromErrno(static_cast<int>(-length));
    if (static_cast<size_t>(length) >= target.size()) return B_BUSY;  // changed under us
    std::string text(target.data(), static_cast<size_t>(length));
    if (!text.empty() && text.front() == '/') {
      *path = text;
    } else {
      // For a link "/a/b/link" to "../c", the folder "/a/b" is joined with "../c", and the next
      // hop examines the result.
      std::string folder;
      if (!path_text::Parent(*path, &folder)) folder.assign(1, '/');
      *path = path_text::Join(folder, text);
    }
  }
  // Links that point at each other in a circle end up here as well.
  return B_LINK_LIMIT;
}

}  // namespace

BEntry::BEntry(const entry_ref* ref, bool traverse) { SetTo(ref, traverse); }

BEntry::BEntry(const char* path, bool traverse) { SetTo(path, traverse); }

status_t BEntry::SetTo(const entry_ref* ref, bool traverse) {
  if (ref == nullptr) {
    Unset();
    return fStatus = B_BAD_VALUE;
  }
  return SetTo(ref->Path(), traverse);
}

status_t BEntry::SetTo(const char* path, bool traverse) {
  Unset();
  if (path == nullptr || path[0] == '\0') return fStatus = B_BAD_VALUE;
  // Traverse rewrites its argument in place, so it works on a copy; fTail is set only once it has
  // succeeded.
  std::string text(path);
  if (traverse) {
    status_t status = Traverse(&text);
    if (status != B_OK) return fStatus = status;
  }
  fTail = std::move(text);
  return fStatus = B_OK;
}

status_t BEntry::SetListed(std::shared_ptr<const std::string> folder, const char* leaf,
                           ListedKind kind) {
  // Resets what an earlier use of the same BEntry left, as a caller may pass one object for a
  // whole listing.
  Unset();
  fFolder = std::move(folder);
  fTail = leaf;
  fKind = kind;
  return fStatus = B_OK;
}

std::string BEntry::PathText() const {
  // Without a folder fTail is the complete path, as SetTo leaves it.
  if (fFolder == nullptr) return fTail;
  std::string path;
  path.reserve(fFolder->size() + fTail.size());
  path.append(*fFolder).append(fTail);
  return path;
}

void BEntry::Unset() {
  fFolder.reset();
  fTail.clear();
  fStatus = B_NO_INIT;
  fKind = ListedKind::kUnknown;
}

bool BEntry::Exists() const {
  struct stat info;
  // Any failure of the stat gives false, not just a missing entry; GetStat tells the cases apart.
  return fStatus == B_OK && LstatPath(PathText(), &info);
}

status_t BEntry::GetStat(struct stat* info) const {
  if (fStatus != B_OK) return fStatus;
  if (info == nullptr) return B_BAD_VALUE;
  TheStorageCounters().stats++;
  const int result = TheStorageCalls().Stat(HostPathFor(PathText().c_str()).c_str(), false, info);
  return result == 0 ? B_OK : StatusFromErrno(-result);
}

bool BEntry::HasMode(unsigned int type) const {
  struct stat info;
  return fStatus == B_OK && LstatPath(PathText(), &info) && (info.st_mode & S_IFMT) == type;
}

bool BEntry::IsFile() const {
  // The listed kind is a snapshot: the answer stays the same even if the file has since been
  // removed or replaced. A kOther entry answers false to all three tests without a stat.
  if (fKind != ListedKind::kUnknown) return fStatus == B_OK && fKind == ListedKind::kFile;
  return HasMode(S_IFREG);
}

bool BEntry::IsDirectory() const {
  if (fKind != ListedKind::kUnknown) return fStatus == B_OK && fKind == ListedKind::kDirectory;
  return HasMode(S_IFDIR);
}

bool BEntry::IsSymLink() const {
  if (fKind != ListedKind::kUnknown) return fStatus == B_OK && fKind == ListedKind::kSymLink;
  return HasMode(S_IFLNK);
}

status_t BEntry::GetName(char* buffer) const {
  if (buffer == nullptr) return B_BAD_VALUE;
  if (fStatus != B_OK) return fStatus;
  // A listed entry's tail is its leaf name.
  std::string leaf = fFolder != nullptr ? fTail : path_text::Leaf(fTail);
  // The leaf must be shorter than the buffer, as its NUL needs one byte too; buffer is untouched
  // on failure.
  if (leaf.size() >= B_FILE_NAME_LENGTH) return B_NAME_TOO_LONG;
  std::memcpy(buffer, leaf.c_str(), leaf.size() + 1);
  return B_OK;
}

status_t BEntry::GetPath(BPath* path) const {
  if (path == nullptr) return B_BAD_VALUE;
  if (fStatus != B_OK) return fStatus;
  return path->SetTo(PathText().c_str());
}

status_t BEntry::GetRef(entry_ref* ref) const {
  if (ref == nullptr) return B_BAD_VALUE;
  if (fStatus != B_OK) return fStatus;
  *ref = entry_ref(PathText());
  return B_OK;
}

status_t BEntry::GetParent(BEntry* parent) const {
  if (parent == nullptr) return B_BAD_VALUE;
  if (fStatus != B_OK) return fStatus;
  std::string folder;
  // A path without a parent gives B_ENTRY_NOT_FOUND and leaves parent as it was. Since folder is a
  // separate string, an entry may be passed itself as parent to climb upwards.
  if (!path_text::Parent(PathText(), &folder)) return B_ENTRY_NOT_FOUND;
  return parent->SetTo(folder.c_str());
}
