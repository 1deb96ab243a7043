#include "platform/app/LaunchFolder.h"

#include <cerrno>
#include <cstdlib>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "platform/support/ProgramIdentity.h"

namespace {

std::string FolderPath(const std::string& name) {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime != nullptr && runtime[0] == '/') return std::string(runtime) + "/" + name;
  return "/tmp/" + name + "-" + std::to_string(geteuid());
}

// A signature as a file name: letters, digits, '.', '-' and '_' kept.
std::string FileNameFor(const std::string& signature) {
  std::string name;
  for (char c : signature) {
    bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                 c == '.' || c == '-' || c == '_';
    name.push_back(plain ? c : '_');
  }
  return name;
}

bool IsPrivateFolder(const std::string& path) {
  struct stat st;
  if (lstat(path.c_str(), &st) != 0) return false;
  return S_ISDIR(st.st_mode) && st.st_uid == geteuid() && (st.st_mode & 07777) == 0700;
}

}  // namespace

status_t PrepareLaunchPaths(const std::string& signature, LaunchPaths* paths,
                            std::string* problem) {
  const std::string& name = TheProgramIdentity().launchFolder;
  if (name.empty()) {
    *problem = "the program named no launch folder";
    return B_NAME_NOT_FOUND;
  }
  paths->folder = FolderPath(name);
  if (mkdir(paths->folder.c_str(), 0700) == 0) {
    // The umask may have taken bits away; the mode must be exactly 0700.
    chmod(paths->folder.c_str(), 0700);
  } else if (errno != EEXIST) {
    *problem = "cannot make the launch folder " + paths->folder;
    return StatusFromErrno(errno);
  }
  if (!IsPrivateFolder(paths->folder)) {
    *problem = "the launch folder " + paths->folder +
               " is not a private folder of this user (owner, mode 0700)";
    return B_NOT_ALLOWED;
  }
  std::string base = paths->folder + "/" + FileNameFor(signature);
  paths->socket = base + ".socket";
  paths->lock = base + ".lock";
  if (paths->socket.size() >= sizeof(sockaddr_un::sun_path)) {
    *problem = "the launch socket's path is too long: " + paths->socket;
    return B_NAME_TOO_LONG;
  }
  return B_OK;
}

status_t CheckOwnSocket(const std::string& path) {
  struct stat st;
  if (lstat(path.c_str(), &st) != 0) return errno == ENOENT ? B_ENTRY_NOT_FOUND : B_NOT_ALLOWED;
  return S_ISSOCK(st.st_mode) && st.st_uid == geteuid() ? B_OK : B_NOT_ALLOWED;
}
