#include "import/LibraryReader.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

#include "import/AudioTags.h"
#include "import/DocumentInfo.h"
#include "import/EbookInfo.h"
#include "import/FileKind.h"
#include "import/OfficeDocument.h"
#include "import/PhotoData.h"
#include "import/VideoInfo.h"

namespace {

// Why the file cannot be read, or empty: the reason the libraries would
// give less clearly (no permission, a folder, a device that could block).
std::string UnreadableReason(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ELOOP) return "a symbolic link (links are not followed)";
    return std::strerror(errno);
  }
  struct stat info;
  const bool regular = fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
  close(fd);
  return regular ? "" : "not a regular file";
}

// How much of a file's start must hold something other than zero bytes.
constexpr size_t kHeadLength = 64 * 1024;

// True when the file's start (all of it, when shorter) is zero bytes only, as
// in a download whose space was set aside but not yet filled: no format
// starts so, and some libraries would search the whole file for a header.
bool StartsWithZerosOnly(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  std::vector<char> head(kHeadLength);
  size_t length = 0;
  while (length < head.size()) {
    const ssize_t count = read(fd, head.data() + length, head.size() - length);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) break;
    length += static_cast<size_t>(count);
  }
  close(fd);
  return length > 0 && std::all_of(head.begin(), head.begin() + static_cast<long>(length),
                                   [](char byte) { return byte == 0; });
}

}  // namespace

ReadOutcome LibraryReader::Read(const std::string& path) const {
  if (std::string reason = UnreadableReason(path); !reason.empty()) {
    return ReadOutcome::Failure(reason);
  }
  std::string error;
  const auto mimeType = fFileType.MimeTypeOf(path, &error);
  if (!mimeType) return ReadOutcome::Failure(error);

  const FileKind kind = KindOfFile(*mimeType, path);
  if (kind != FileKind::kOther && StartsWithZerosOnly(path)) {
    return ReadOutcome::Failure(
        "the file begins with zero bytes only, no header (an unfinished download?)");
  }
  ReadOutcome outcome;
  switch (kind) {
    case FileKind::kAudio: outcome = ReadAudioTags(path); break;
    case FileKind::kImage: outcome = ReadPhotoData(path); break;
    case FileKind::kDocument: outcome = ReadDocumentInfo(path); break;
    case FileKind::kOffice: outcome = ReadOfficeDocument(path); break;
    case FileKind::kEbook: outcome = ReadEbookInfo(path); break;
    case FileKind::kVideo: outcome = ReadVideoInfo(path); break;
    case FileKind::kOther: break;
  }
  if (outcome.Failed()) return outcome;
  outcome.attributes.insert(outcome.attributes.begin(), MakeMimeAttribute("BEOS:TYPE", *mimeType));
  return outcome;
}
