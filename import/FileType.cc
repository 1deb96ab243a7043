#include "import/FileType.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <gio/gio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>

namespace {

// What `gio info` reads of a file whose name does not settle its type.
constexpr size_t kSniffLength = 4096;

struct GFreeDeleter {
  void operator()(gchar* text) const { g_free(text); }
};
using GText = std::unique_ptr<gchar, GFreeDeleter>;

// The MIME type GIO guesses from a name and, when given, the first bytes.
std::string Guess(const std::string& name, const guchar* data, gsize length, bool* uncertain) {
  gboolean unsure = FALSE;
  const GText contentType(g_content_type_guess(name.c_str(), data, length, &unsure));
  if (uncertain != nullptr) *uncertain = unsure;
  const GText mimeType(g_content_type_get_mime_type(contentType.get()));
  return mimeType ? std::string(mimeType.get()) : std::string("application/octet-stream");
}

std::string LeafName(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

FileType::FileType() {
  // The first guess maps the database; without one every name is unknown.
  if (Guess("probe.txt", nullptr, 0, nullptr) != "text/plain") {
    fInitError = "the shared MIME database (shared-mime-info) cannot be found";
  }
}

std::optional<std::string> FileType::MimeTypeOf(const std::string& path, std::string* error) const {
  if (!fInitError.empty()) {
    *error = fInitError;
    return std::nullopt;
  }
  const std::string name = LeafName(path);
  bool uncertain = false;
  std::string byName = Guess(name, nullptr, 0, &uncertain);
  if (!uncertain) return byName;

  const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    *error = std::string("cannot tell the file's type: ") + std::strerror(errno);
    return std::nullopt;
  }
  // An empty file is plain text, as file managers have a new file open in
  // the text editor.
  struct stat status;
  if (fstat(fd, &status) == 0 && status.st_size == 0) {
    close(fd);
    return std::string("text/plain");
  }
  guchar head[kSniffLength];
  ssize_t length;
  do {
    length = read(fd, head, sizeof head);
  } while (length < 0 && errno == EINTR);
  const int readError = errno;
  close(fd);
  if (length < 0) {
    *error = std::string("cannot tell the file's type: ") + std::strerror(readError);
    return std::nullopt;
  }
  return Guess(name, head, static_cast<gsize>(length), nullptr);
}
