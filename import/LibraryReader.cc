#include "import/LibraryReader.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "import/AudioTags.h"
#include "import/DocumentInfo.h"
#include "import/FileKind.h"
#include "import/PhotoData.h"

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

}  // namespace

ReadOutcome LibraryReader::Read(const std::string& path) const {
  if (std::string reason = UnreadableReason(path); !reason.empty()) {
    return ReadOutcome::Failure(reason);
  }
  std::string error;
  const auto mimeType = fFileType.MimeTypeOf(path, &error);
  if (!mimeType) return ReadOutcome::Failure(error);

  ReadOutcome outcome;
  switch (KindOfFile(*mimeType, path)) {
    case FileKind::kAudio: outcome = ReadAudioTags(path); break;
    case FileKind::kImage: outcome = ReadPhotoData(path); break;
    case FileKind::kDocument: outcome = ReadDocumentInfo(path); break;
    case FileKind::kOther: break;
  }
  if (outcome.Failed()) return outcome;
  outcome.attributes.insert(outcome.attributes.begin(), MakeMimeAttribute("BEOS:TYPE", *mimeType));
  return outcome;
}
