/*
 * Works out the folder, socket and lock paths for a signature and checks what already occupies the
 * socket's path. PrepareLaunchPaths has to succeed first, because it creates the folder and
 * verifies that it is private. ClearSocketPlace relies on ExamineSocketPlace's verdict to decide
 * whether it may delete. Ownership is judged by effective user id throughout, and nothing is kept
 * between calls.
 */
#include "platform/app/LaunchFolder.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "platform/support/ProgramIdentity.h"

namespace {

// Follows links, unlike the lstat checks below, so a runtime directory reached through a link
// still counts.
bool IsFolder(const char* path) {
  struct stat st;
  return stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

// The fallback carries the user id because /tmp is shared: for user 1000 the name "launch" gives
// /tmp/launch-1000.
std::string FolderPath(const std::string& name) {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime != nullptr && runtime[0] == '/' && IsFolder(runtime)) {
    return std::string(runtime) + "/" + name;
  }
  return "/tmp/" + name + "-" + std::to_string(geteuid());
}

const char* KindOf(mode_t mode) {
  if (S_ISSOCK(mode)) return "a socket";
  if (S_ISREG(mode)) return "a regular file";
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISLNK(mode)) return "a symbolic link";
  if (S_ISFIFO(mode)) return "a named pipe";
  return "a device";
}

// A signature as a file name: letters, digits, '.', '-' and '_' kept.
std::string FileNameFor(const std::string& signature) {
  // Every other byte becomes '_', including '/', so a signature cannot reach outside the folder:
  // "application/x-demo" becomes "application_x-demo".
  std::string name;
  for (char c : signature) {
    bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                 c == '.' || c == '-' || c == '_';
    name.push_back(plain ? c : '_');
  }
  return name;
}

// Uses lstat so that a link planted at the path is judged as a link and refused. The mask 07777
// includes the setuid, setgid and sticky bits, so mode 01700 fails too.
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
  // Checked even after a successful mkdir. EEXIST says only that something has the name, perhaps a
  // file or another user's folder, and the chmod result above is not looked at.
  if (!IsPrivateFolder(paths->folder)) {
    *problem = "the launch folder " + paths->folder +
               " is not a private folder of this user (owner, mode 0700)";
    return B_NOT_ALLOWED;
  }
  std::string base = paths->folder + "/" + FileNameFor(signature);
  paths->socket = base + ".socket";
  paths->lock = base + ".lock";
  // The terminating NUL needs a byte as well, so a path as long as sun_path is already too long;
  // with Linux's 108 bytes, 107 characters is the limit.
  if (paths->socket.size() >= sizeof(sockaddr_un::sun_path)) {
    *problem = "the launch socket's path is too long: " + paths->socket;
    return B_NAME_TOO_LONG;
  }
  return B_OK;
}

SocketPlace ExamineSocketPlace(const std::string& path, std::string* what) {
  struct stat st;
  // Only ENOENT proves the place empty. Any other failure counts as foreign, which keeps
  // ClearSocketPlace from deleting something it could not identify.
  if (lstat(path.c_str(), &st) != 0) {
    if (errno == ENOENT) {
      *what = "nothing";
      return SocketPlace::kEmpty;
    }
    *what = std::string("something that cannot be examined (") + std::strerror(errno) + ")";
    return SocketPlace::kForeign;
  }
  *what = KindOf(st.st_mode);
  if (st.st_uid != geteuid()) {
    *what += " of user " + std::to_string(st.st_uid);
    return SocketPlace::kForeign;
  }
  return S_ISSOCK(st.st_mode) ? SocketPlace::kOwnSocket : SocketPlace::kLeftover;
}

status_t ClearSocketPlace(const std::string& path, std::string* problem) {
  std::string what;
  SocketPlace place = ExamineSocketPlace(path, &what);
  if (place == SocketPlace::kEmpty) return B_OK;
  if (place == SocketPlace::kForeign) {
    *problem = "the launch socket's place " + path + " holds " + what +
               ", not one of this user's";
    return B_NOT_ALLOWED;
  }
  // The error_code overload reports failure instead of throwing, and a path that vanished in the
  // meantime is no error.
  std::error_code error;
  std::filesystem::remove_all(path, error);  // a link itself, never what it names
  if (!error) return B_OK;
  *problem = "cannot remove " + what + " left at the launch socket's place " + path + ": " +
             error.message();
  return StatusFromErrno(error.value());
}
