#include "platform/storage/HostPath.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <string_view>
#include <vector>

#include "platform/storage/StorageCounters.h"
#include "platform/support/ProgramIdentity.h"

namespace {

constexpr std::string_view kHomePrefix = "/boot/home";
constexpr std::string_view kDesktopPrefix = "/boot/home/Desktop";
constexpr std::string_view kTypedHomePrefix = "~";

std::atomic<bool> gPathsAsGiven{false};

// The rest of path after prefix when path is prefix or continues with "/".
bool StripPrefix(std::string_view path, std::string_view prefix, std::string_view* rest) {
  if (!path.starts_with(prefix)) return false;
  std::string_view after = path.substr(prefix.size());
  if (!after.empty() && after.front() != '/') return false;
  *rest = after;
  return true;
}

std::string WithoutTrailingSlashes(std::string folder) {
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder;
}

std::string HomeFolder() {
  const char* home = std::getenv("HOME");
  if (home != nullptr && home[0] != '\0') return WithoutTrailingSlashes(home);
  long bufferSize = sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buffer(bufferSize > 0 ? static_cast<size_t>(bufferSize) : 16384);
  struct passwd entry;
  struct passwd* found = nullptr;
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
      found->pw_dir != nullptr && found->pw_dir[0] != '\0') {
    return WithoutTrailingSlashes(found->pw_dir);
  }
  return "/";
}

// The value of an XDG_DESKTOP_DIR line of user-dirs.dirs: "$HOME/..." or an
// absolute path in double quotes, with backslash escapes; "" for any other
// form, which the file's format does not allow.
std::string DesktopFolderFromLine(std::string_view line, const std::string& home) {
  constexpr std::string_view kKey = "XDG_DESKTOP_DIR=\"";
  size_t start = line.find_first_not_of(" \t");
  if (start == std::string_view::npos || line.substr(start, kKey.size()) != kKey) return "";
  line.remove_prefix(start + kKey.size());
  std::string value;
  bool closed = false;
  for (size_t i = 0; i < line.size() && !closed; i++) {
    if (line[i] == '\\' && i + 1 < line.size()) {
      value.push_back(line[++i]);
    } else if (line[i] == '"') {
      closed = true;
    } else {
      value.push_back(line[i]);
    }
  }
  if (!closed) return "";
  std::string_view rest;
  if (StripPrefix(value, "$HOME", &rest)) return WithoutTrailingSlashes(home + std::string(rest));
  if (!value.empty() && value.front() == '/') return WithoutTrailingSlashes(value);
  return "";
}

// The user's desktop folder as the desktop names it: XDG_DESKTOP_DIR of
// $XDG_CONFIG_HOME/user-dirs.dirs (~/.config when unset or relative), the
// last such line winning, else ~/Desktop. Read at each use, so that a change
// made by the desktop while the program runs is followed.
std::string DesktopFolder(const std::string& home) {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  std::string configFolder =
      config != nullptr && config[0] == '/' ? WithoutTrailingSlashes(config) : home + "/.config";
  std::string folder;
  std::ifstream dirs(configFolder + "/user-dirs.dirs");
  for (std::string line; std::getline(dirs, line);) {
    std::string named = DesktopFolderFromLine(line, home);
    if (!named.empty()) folder = std::move(named);
  }
  return folder.empty() ? home + "/Desktop" : folder;
}

// The folder of the running image; the image does not move while it runs,
// so this is worked out once.
const std::string& ImageFolder() {
  static const std::string folder = [] {
    std::vector<char> target(4096);
    ssize_t length = readlink("/proc/self/exe", target.data(), target.size() - 1);
    if (length <= 0) return std::string(".");
    std::string image(target.data(), static_cast<size_t>(length));
    size_t slash = image.rfind('/');
    if (slash == std::string::npos) return std::string(".");
    return slash == 0 ? std::string("/") : image.substr(0, slash);
  }();
  return folder;
}

// The documentation folder beside the running image: the installed one when
// it exists, else the build tree's. Looked up once per folder name.
std::string ImageDocFolder(const std::string& installedName) {
  struct LookedUp {
    std::mutex lock;
    bool done = false;
    std::string name;
    std::string folder;
  };
  static LookedUp* cache = new LookedUp;  // outlives every thread
  std::lock_guard<std::mutex> guard(cache->lock);
  if (!cache->done || cache->name != installedName) {
    std::string installed = ImageFolder() + "/../share/doc/" + installedName;
    bool exists = false;
    if (!installedName.empty()) {
      struct stat info;
      TheStorageCounters().stats++;
      exists = stat(installed.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
    }
    cache->folder = exists ? installed : ImageFolder() + "/docs";
    cache->name = installedName;
    cache->done = true;
  }
  return cache->folder;
}

std::string DocFolder(const ProgramIdentity& identity) {
  const std::string& variable = identity.docFolderVariable;
  const char* folder = variable.empty() ? nullptr : std::getenv(variable.c_str());
  if (folder != nullptr && folder[0] != '\0') return WithoutTrailingSlashes(folder);
  return ImageDocFolder(identity.installedDocFolder);
}

// folder + rest, where rest is empty or begins with "/".
std::string Joined(std::string folder, std::string_view rest) {
  if (folder == "/" && !rest.empty()) return std::string(rest);
  return folder.append(rest);
}

}  // namespace

void UsePathsAsGiven() { gPathsAsGiven.store(true); }

std::string HostPathFor(const char* path) {
  if (path == nullptr) return "";
  std::string_view text(path);
  if (gPathsAsGiven.load()) return std::string(text);
  std::string_view rest;
  const ProgramIdentity& identity = TheProgramIdentity();
  if (!identity.docFolderPath.empty() && StripPrefix(text, identity.docFolderPath, &rest)) {
    return Joined(DocFolder(identity), rest);
  }
  if (StripPrefix(text, kDesktopPrefix, &rest)) return Joined(DesktopFolder(HomeFolder()), rest);
  if (StripPrefix(text, kTypedHomePrefix, &rest)) return Joined(HomeFolder(), rest);
  if (StripPrefix(text, kHomePrefix, &rest)) return Joined(HomeFolder(), rest);
  return std::string(text);
}
