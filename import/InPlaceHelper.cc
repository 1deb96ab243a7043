/*
 * Reads files in a separate process and carries paths and results over two pipes as
 * length-prefixed frames. ReadInPlaceInHelper starts the image, sends a frame per path, closes
 * that pipe and then takes two frames per path back. ServeInPlaceReads, in the helper, collects
 * paths until its input ends, reads them and writes the whole answer in one go. Results are
 * matched to paths by position alone, so both sides keep an entry even for an empty path.
 */
#include "import/InPlaceHelper.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "import/ForkedReader.h"
#include "import/LibraryReader.h"
#include "import/OutcomeWire.h"
#include "platform/support/LittleEndian.h"

extern char** environ;

namespace {

// Files read at once, as the import reads them.
constexpr size_t kThreads = 4;
// A frame no path or answer comes near; longer ones are damage.
constexpr uint32_t kMaxFrameLength = 64 * 1024 * 1024;

bool WriteAllBytes(int fd, const char* data, size_t size) {
  while (size > 0) {
    const ssize_t written = write(fd, data, size);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    data += written;
    size -= static_cast<size_t>(written);
  }
  return true;
}

// An end of input before size bytes is a failure, like a read error. A size of 0 succeeds without
// reading, which lets an empty frame through.
bool ReadAllBytes(int fd, char* data, size_t size) {
  while (size > 0) {
    const ssize_t got = read(fd, data, size);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    data += got;
    size -= static_cast<size_t>(got);
  }
  return true;
}

void AppendFrame(std::string& out, const std::string& bytes) {
  little_endian::AppendUint32(&out, static_cast<uint32_t>(bytes.size()));
  out += bytes;
}

std::optional<std::string> ReadFrame(int fd) {
  char head[4];
  if (!ReadAllBytes(fd, head, sizeof head)) return std::nullopt;
  const uint32_t length = little_endian::Uint32From(head);
  // Checked before the string is made, so that a damaged length cannot ask for gigabytes of
  // memory.
  if (length > kMaxFrameLength) return std::nullopt;
  std::string bytes(length, '\0');
  if (!ReadAllBytes(fd, bytes.data(), bytes.size())) return std::nullopt;
  return bytes;
}

std::string HiddenNamesText(const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& name : names) text += name + '\0';
  return text;
}

std::vector<std::string> HiddenNamesFrom(const std::string& text) {
  std::vector<std::string> names;
  size_t start = 0;
  // The two names "a" and "b" arrive as 4 bytes, each letter followed by its NUL: the first pass
  // takes 0 to 1, the second 2 to 3, and start is then 4, which ends the loop.
  while (start < text.size()) {
    size_t end = text.find('\0', start);
    if (end == std::string::npos) end = text.size();
    names.emplace_back(text, start, end - start);
    start = end + 1;
  }
  return names;
}

}  // namespace

int ServeInPlaceReads(int in, int out) {
  std::vector<std::string> paths;
  while (std::optional<std::string> path = ReadFrame(in)) paths.push_back(std::move(*path));
  const LibraryReader libraries;
  std::vector<InPlaceResult> results;
  if (!libraries.InitError().empty()) {
    results.assign(paths.size(), InPlaceResult());
    for (size_t i = 0; i < paths.size(); i++) {
      if (!paths[i].empty()) results[i].error = libraries.InitError();
    }
  } else {
    // Made before ReadInPlace is given its thread count, since a ForkedReader needs a process that
    // still runs one thread.
    const ForkedReader reader(libraries);
    results = ReadInPlace(paths, reader, kThreads);
  }
  std::string answer;
  for (InPlaceResult& result : results) {
    AppendFrame(answer, EncodeOutcome({std::move(result.extras.values), result.error}));
    AppendFrame(answer, HiddenNamesText(result.extras.hidden));
  }
  return WriteAllBytes(out, answer.data(), answer.size()) ? 0 : 1;
}

std::vector<InPlaceResult> ReadInPlaceInHelper(const std::string& image,
                                               const std::vector<std::string>& paths) {
  std::vector<InPlaceResult> results(paths.size());
  std::string problem = "the reader process could not be started";
  int toHelper[2] = {-1, -1};
  int fromHelper[2] = {-1, -1};
  if (pipe2(toHelper, O_CLOEXEC) != 0 || pipe2(fromHelper, O_CLOEXEC) != 0) {
    problem += std::string(": ") + std::strerror(errno);
  } else {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The copies made by dup2 stay open across the exec, while the pipes' own descriptors are
    // close-on-exec. The helper thus keeps no writing end of its own input, which would stop that
    // input from ever ending.
    posix_spawn_file_actions_adddup2(&actions, toHelper[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, fromHelper[1], STDOUT_FILENO);
    std::vector<std::string> environment;
    for (char** entry = environ; *entry != nullptr; entry++) environment.emplace_back(*entry);
    environment.push_back(std::string(kInPlaceHelperVariable) + "=1");
    std::vector<char*> envp;
    // Addresses are taken only once the last string is in; adding another could move the strings
    // and leave these pointers dangling.
    for (std::string& entry : environment) envp.push_back(entry.data());
    envp.push_back(nullptr);
    std::string program = image;
    char* argv[] = {program.data(), nullptr};
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, image.c_str(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // With the helper's ends closed here, a read from fromHelper ends when the helper exits
    // instead of blocking. The -1 marks keep the clean-up at the end from closing them twice.
    close(toHelper[0]);
    close(fromHelper[1]);
    toHelper[0] = fromHelper[1] = -1;
    if (spawned != 0) {
      problem += std::string(": ") + std::strerror(spawned);
    } else {
      // Every path first: the helper answers once its input has ended.
      std::string request;
      for (const std::string& path : paths) AppendFrame(request, path);
      WriteAllBytes(toHelper[1], request.data(), request.size());
      close(toHelper[1]);
      toHelper[1] = -1;
      size_t answered = 0;
      for (; answered < paths.size(); answered++) {
        std::optional<std::string> outcome = ReadFrame(fromHelper[0]);
        std::optional<std::string> hidden = outcome ? ReadFrame(fromHelper[0]) : std::nullopt;
        std::optional<ReadOutcome> decoded =
            hidden ? DecodeOutcome(*outcome) : std::optional<ReadOutcome>();
        // The first missing or damaged pair ends the reading, and answered stays at that path's
        // index. With 5 paths and the third pair cut short, answered is 2: results 0 and 1 stand,
        // and 2 to 4 get the error below.
        if (!decoded) break;
        results[answered].error = std::move(decoded->error);
        results[answered].extras.values = std::move(decoded->attributes);
        results[answered].extras.hidden = HiddenNamesFrom(*hidden);
      }
      int status = 0;
      while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
      }
      problem = "the reader process ended before it read this file";
      for (size_t i = answered; i < paths.size(); i++) {
        if (!paths[i].empty()) results[i].error = problem;
      }
      close(fromHelper[0]);
      return results;
    }
  }
  // Reached when a pipe or the spawn failed; -1 marks an end that was not opened or is closed
  // already.
  for (int fd : {toHelper[0], toHelper[1], fromHelper[0], fromHelper[1]}) {
    if (fd >= 0) close(fd);
  }
  for (size_t i = 0; i < paths.size(); i++) {
    if (!paths[i].empty()) results[i].error = problem;
  }
  return results;
}
