#include "import/ImportTargets.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <sys/stat.h>

namespace {

std::string Joined(const std::string& folder, const std::string& leaf) {
  return !folder.empty() && folder.back() == '/' ? folder + leaf : folder + "/" + leaf;
}

void AddFolder(const std::string& folder, bool recursive, std::vector<ImportTarget>* out) {
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) {
    out->push_back({folder, std::string("cannot list the folder: ") + std::strerror(errno)});
    return;
  }
  std::vector<std::string> names;
  while (const dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  closedir(dir);
  std::sort(names.begin(), names.end());
  std::vector<std::string> subfolders;
  for (const std::string& name : names) {
    const std::string path = Joined(folder, name);
    struct stat info;
    if (lstat(path.c_str(), &info) != 0) continue;  // gone meanwhile
    if (S_ISREG(info.st_mode)) {
      out->push_back({path, ""});
    } else if (S_ISDIR(info.st_mode) && recursive) {
      subfolders.push_back(path);
    }
  }
  for (const std::string& subfolder : subfolders) AddFolder(subfolder, recursive, out);
}

}  // namespace

std::vector<ImportTarget> ExpandImportTargets(const std::vector<std::string>& paths,
                                              bool recursive) {
  std::vector<ImportTarget> targets;
  for (const std::string& path : paths) {
    struct stat info;
    if (lstat(path.c_str(), &info) != 0) {
      targets.push_back({path, std::strerror(errno)});
    } else if (S_ISDIR(info.st_mode)) {
      AddFolder(path, recursive, &targets);
    } else {
      targets.push_back({path, ""});
    }
  }
  return targets;
}
