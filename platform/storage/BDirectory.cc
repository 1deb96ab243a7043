/*
 * Reads a whole folder in one go at the first call that needs its names, then hands out entries
 * from memory. SetTo checks the folder and stores its path, ReadNames fills and sorts the list
 * once, and GetNextEntry moves an index through it. Changes in the folder after that read show up
 * only after Rewind or another SetTo. A read error is held back until the names read before it
 * have been given out.
 */
#include "platform/storage/BDirectory.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>

#include "platform/storage/HostPath.h"
#include "platform/storage/PathText.h"
#include "platform/storage/StorageCalls.h"
#include "platform/storage/StorageCounters.h"

namespace {

// One getdents64 batch; big enough for a few hundred entries.
constexpr size_t kBatchSize = 32 * 1024;

// Reads every name but "." and ".." into names, each with its dirent type,
// each followed by its NUL in nameBytes; on a failure the names read so far
// stay and its status is returned.
template <typename Listed>
status_t ReadFolder(const std::string& hostPath, std::string* nameBytes,
                    std::vector<Listed>* names) {
  TheStorageCounters().opens++;
  StorageCalls& calls = TheStorageCalls();
  int fd = calls.Open(hostPath.c_str(), O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC, 0);
  if (fd < 0) return StatusFromErrno(-fd);
  std::vector<char> batch(kBatchSize);
  status_t status = B_OK;
  for (;;) {
    TheStorageCounters().dirReads++;
    ssize_t length = calls.ReadFolder(fd, batch.data(), batch.size());
    if (length < 0) {
      // An interrupted read has delivered nothing, so it is simply repeated; each try adds to
      // dirReads.
      if (length == -EINTR) continue;
      status = StatusFromErrno(static_cast<int>(-length));
      break;
    }
    if (length == 0) break;
    size_t offset = 0;
    while (offset < static_cast<size_t>(length)) {
      const auto* record = reinterpret_cast<const struct dirent64*>(batch.data() + offset);
      // Records vary in length, so d_reclen leads to the next one; it is added before the "." and
      // ".." test so that the continue cannot loop forever.
      offset += record->d_reclen;
      const char* name = record->d_name;
      if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) continue;
      Listed listed;
      // An offset stays right when nameBytes grows and moves its text, where a pointer would not.
      listed.offset = nameBytes->size();
      listed.type = record->d_type;
      names->push_back(listed);
      nameBytes->append(name, std::strlen(name) + 1);
    }
  }
  TheStorageCounters().closes++;
  calls.Close(fd);
  return status;
}

BEntry::ListedKind KindOf(unsigned char type) {
  switch (type) {
    case DT_REG: return BEntry::ListedKind::kFile;
    case DT_DIR: return BEntry::ListedKind::kDirectory;
    case DT_LNK: return BEntry::ListedKind::kSymLink;
    case DT_UNKNOWN: return BEntry::ListedKind::kUnknown;  // the file system does not say
    default: return BEntry::ListedKind::kOther;
  }
}

// The text an entry's leaf name follows to make its path, as Join makes it.
std::string EntryFolderOf(const std::string& folder) {
  // folder must not be empty, since back() needs a character; SetTo refuses empty paths. "/" stays
  // "/", and "/a" becomes "/a/".
  return folder.back() == '/' ? folder : folder + '/';
}

}  // namespace

BDirectory::BDirectory(const entry_ref* ref) { SetTo(ref); }

BDirectory::BDirectory(const char* path) { SetTo(path); }

status_t BDirectory::SetTo(const entry_ref* ref) {
  if (ref == nullptr) {
    Unset();
    return fStatus = B_BAD_VALUE;
  }
  return SetTo(ref->Path());
}

status_t BDirectory::SetTo(const char* path) {
  // Clearing first means that a failed SetTo leaves no earlier folder behind.
  Unset();
  if (path == nullptr || path[0] == '\0') return fStatus = B_BAD_VALUE;
  struct stat info;
  TheStorageCounters().stats++;
  // The true makes Stat follow links, so a link to a folder is accepted as that folder.
  const int result = TheStorageCalls().Stat(HostPathFor(path).c_str(), true, &info);
  if (result != 0) return fStatus = StatusFromErrno(-result);
  if (!S_ISDIR(info.st_mode)) return fStatus = B_NOT_A_DIRECTORY;
  fPath = path;
  return fStatus = B_OK;
}

void BDirectory::Unset() {
  fPath.clear();
  fEntryFolder.reset();
  fStatus = B_NO_INIT;
  fRead = false;
  fReadError = B_OK;
  fNameBytes.clear();
  fNames.clear();
  fNext = 0;
}

status_t BDirectory::ReadNames() {
  if (fRead) return B_OK;
  fNameBytes.clear();
  fNames.clear();
  fNext = 0;
  // On an error the partial list is still sorted and kept, and the error waits in fReadError.
  fReadError = ReadFolder(HostPathFor(fPath.c_str()), &fNameBytes, &fNames);
  // strcmp orders bytes as unsigned, as std::string does.
  std::sort(fNames.begin(), fNames.end(), [this](const Listed& a, const Listed& b) {
    return std::strcmp(NameOf(a), NameOf(b)) < 0;
  });
  // Set even after a failure, so the folder is not read again until Rewind, Unset or SetTo.
  fRead = true;
  return fReadError;
}

status_t BDirectory::GetNextEntry(BEntry* entry, bool traverse) {
  if (entry == nullptr) return B_BAD_VALUE;
  if (fStatus != B_OK) return fStatus;
  // The result is left aside on purpose of order: the names come first, and fReadError is reported
  // below once they run out.
  ReadNames();
  if (fNext < fNames.size()) {
    const Listed& listed = fNames[fNext++];
    // Only a link changes when traversed; anything else is what was listed.
    if (traverse && listed.type != DT_REG && listed.type != DT_DIR) {
      // An entry of unknown type also comes here, since it may be a link. If SetTo fails, fNext
      // has already moved on, so the next call gives the following entry.
      return entry->SetTo(path_text::Join(fPath, NameOf(listed)).c_str(), true);
    }
    // Made once and shared by the entries of this folder; an entry keeps its own reference, so it
    // outlives Unset and the BDirectory itself.
    if (fEntryFolder == nullptr) {
      fEntryFolder = std::make_shared<const std::string>(EntryFolderOf(fPath));
    }
    return entry->SetListed(fEntryFolder, NameOf(listed), KindOf(listed.type));
  }
  if (fReadError != B_OK) {
    status_t error = fReadError;
    // Cleared so that the next call falls through to B_ENTRY_NOT_FOUND.
    fReadError = B_OK;
    return error;
  }
  return B_ENTRY_NOT_FOUND;
}

status_t BDirectory::Rewind() {
  if (fStatus != B_OK) return fStatus;
  // Only marks the list as unread; the next GetNextEntry or CountEntries reads the folder again.
  fRead = false;
  fReadError = B_OK;
  fNameBytes.clear();
  fNames.clear();
  fNext = 0;
  return B_OK;
}

int32 BDirectory::CountEntries() {
  if (fStatus != B_OK) return fStatus;
  ReadNames();
  // Counts the whole list without moving fNext, so it can be called in the middle of an iteration.
  // After a read error it counts the names that were read, and GetNextEntry still reports the
  // error.
  return static_cast<int32>(fNames.size());
}

status_t BDirectory::GetEntry(BEntry* entry) const {
  if (entry == nullptr) return B_BAD_VALUE;
  if (fStatus != B_OK) return fStatus;
  return entry->SetTo(fPath.c_str());
}
