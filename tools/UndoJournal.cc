/*
 * Stores xattr changes as lines of hex text and reads them back. SaveJournal makes the folder,
 * builds the entire text in memory, then creates a file under an unused name and returns its path
 * only once the data is written, synced and closed. A caller must have that path before it changes
 * the first xattr, or a crash could leave changes with no record. LoadJournal reverses Hex with
 * FromHex and stops at the first damaged line.
 */
#include "tools/UndoJournal.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <sstream>

#include "platform/support/HexText.h"

namespace {

constexpr char kHeader[] = "tabulant apply journal 1";

std::string Hex(const std::optional<std::string>& bytes) {
  // A dash is no hex digit, so it cannot be confused with a value's bytes.
  if (!bytes) return "-";
  return HexText(*bytes);
}

bool FromHex(const std::string& text, std::optional<std::string>* bytes) {
  if (text == "-") {
    bytes->reset();
    return true;
  }
  std::optional<std::string> read = BytesFromHex(text);
  if (!read) return false;
  *bytes = std::move(read);
  return true;
}

bool MakeFolders(const std::string& folder) {
  // Starting at 1 skips a leading slash. For "/a/b" this makes "/a", then "/a/b": find gives npos,
  // substr takes the full path and the loop returns.
  for (size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
    const std::string part = folder.substr(0, slash);
    if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
    if (slash == std::string::npos) return true;
  }
}

bool WriteAll(int fd, const std::string& text) {
  for (size_t done = 0; done < text.size();) {
    // write may take only part of the text, so the next call starts at done; an interrupted call
    // is repeated.
    const ssize_t wrote = write(fd, text.data() + done, text.size() - done);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) return false;
    done += static_cast<size_t>(wrote);
  }
  return true;
}

}  // namespace

std::string JournalFolder() {
  const char* state = std::getenv("XDG_STATE_HOME");
  // A relative XDG_STATE_HOME is passed over as if it were unset.
  if (state != nullptr && state[0] == '/') return std::string(state) + "/tabulant";
  const char* home = std::getenv("HOME");
  if (home == nullptr || home[0] == '\0') return {};
  return std::string(home) + "/.local/state/tabulant";
}

std::optional<std::string> SaveJournal(const std::vector<JournalEntry>& entries,
                                       std::string* problem) {
  const std::string folder = JournalFolder();
  if (folder.empty()) {
    *problem = "no folder for the undo journal (neither XDG_STATE_HOME nor HOME is set)";
    return std::nullopt;
  }
  if (!MakeFolders(folder)) {
    *problem = folder + ": " + std::strerror(errno);
    return std::nullopt;
  }
  std::string text = std::string(kHeader) + "\n";
  for (const JournalEntry& entry : entries) {
    text += Hex(entry.path) + "\t" + Hex(entry.xattrName) + "\t" + Hex(entry.before) + "\t" +
            Hex(entry.after) + "\n";
  }
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y-%m-%d_%H%M%S", &local);
  for (int attempt = 0; attempt < 1000; attempt++) {
    std::string path = folder + "/apply-" + stamp;
    if (attempt > 0) path += "-" + std::to_string(attempt);
    path += ".journal";
    // O_EXCL makes open fail on a name that exists, so of two runs in the same second the later
    // one gets a name ending in -1.journal. Mode 0600 keeps the recorded values to the file's
    // owner.
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0 && errno == EEXIST) continue;
    if (fd < 0) break;
    const bool written = WriteAll(fd, text) && fsync(fd) == 0;
    // Kept here because close may overwrite the errno of a failed write or fsync.
    const int error = errno;
    const bool closed = close(fd) == 0;
    if (written && closed) {
      // The folder's entry too, so that the journal outlives a crash.
      const int folderFd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      if (folderFd >= 0) {
        fsync(folderFd);
        close(folderFd);
      }
      return path;
    }
    *problem = path + ": " + std::strerror(written ? errno : error);
    unlink(path.c_str());
    return std::nullopt;
  }
  *problem = folder + ": " + std::strerror(errno);
  return std::nullopt;
}

bool LoadJournal(const std::string& path, std::vector<JournalEntry>* entries,
                 std::string* problem) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    *problem = path + ": " + std::strerror(errno);
    return false;
  }
  std::string line;
  if (!std::getline(in, line) || line != kHeader) {
    *problem = path + ": not an undo journal of tbt-attr apply";
    return false;
  }
  entries->clear();
  size_t number = 1;
  while (std::getline(in, line)) {
    number++;
    std::istringstream fields(line);
    std::string texts[4];
    JournalEntry entry;
    std::optional<std::string> pathBytes, nameBytes;
    bool good = true;
    for (std::string& text : texts) good = good && std::getline(fields, text, '\t');
    // The path and the name must hold bytes, so "-" is refused for them, while before and after
    // may be none.
    good = good && FromHex(texts[0], &pathBytes) && pathBytes && FromHex(texts[1], &nameBytes) &&
           nameBytes && FromHex(texts[2], &entry.before) && FromHex(texts[3], &entry.after);
    if (!good) {
      *problem = path + ": line " + std::to_string(number) + " is damaged";
      return false;
    }
    entry.path = std::move(*pathBytes);
    entry.xattrName = std::move(*nameBytes);
    entries->push_back(std::move(entry));
  }
  return true;
}
