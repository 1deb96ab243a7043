/*
 * Makes a uniquely named folder and fills it through std::filesystem and file streams. fPath is
 * set only on success, and the destructor removes nothing while it is empty. The free functions
 * read back what a folder or file holds.
 */
#include <algorithm>
#include "tests/support/TempFolder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

namespace fs = std::filesystem;

TempFolder::TempFolder(const std::string& prefix, const std::string& base) {
  std::string folder = base.empty() ? fs::temp_directory_path().string() : base;
  std::string pattern = folder + "/" + prefix + "-XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) {
    ADD_FAILURE() << "mkdtemp " << pattern << ": " << std::strerror(errno);
    return;
  }
  // mkdtemp has replaced the X's in place, so pattern is now the real path.
  fPath = pattern;
}

TempFolder::~TempFolder() {
  if (fPath.empty()) return;
  std::error_code ignored;
  // The error code form keeps a failed removal from throwing out of the destructor.
  fs::remove_all(fPath, ignored);
}

std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<std::string> LeavesOf(const std::string& folder) {
  std::vector<std::string> leaves;
  std::error_code error;
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    leaves.push_back(it->path().filename().string());
  }
  // Directory order is unspecified; sorting lets tests compare whole lists.
  std::sort(leaves.begin(), leaves.end());
  return leaves;
}

std::string TempFolder::MakeFile(const std::string& leaf, std::string_view content) const {
  std::string path = PathOf(leaf);
  std::error_code ignored;
  fs::create_directories(fs::path(path).parent_path(), ignored);
  // The temporary stream closes at the end of this statement, so the content is written out before
  // the path is returned.
  std::ofstream(path, std::ios::binary) << content;
  return path;
}

std::string TempFolder::MakeFolder(const std::string& leaf) const {
  std::string path = PathOf(leaf);
  fs::create_directories(path);
  return path;
}

std::string TempFolder::MakeLink(const std::string& leaf, const std::string& target) const {
  std::string path = PathOf(leaf);
  std::error_code ignored;
  fs::create_directories(fs::path(path).parent_path(), ignored);
  // Unlike the parent folders' errors, a failure here throws, for example when leaf already
  // exists.
  fs::create_symlink(target, path);
  return path;
}
