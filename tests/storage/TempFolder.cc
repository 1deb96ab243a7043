/*
 * Gives a test a uniquely named folder for the object's lifetime and reaches extended attributes
 * by direct system calls. An empty fPath marks a folder that could not be made; the destructor and
 * SupportsUserXattrs both check for it.
 */
#include "tests/storage/TempFolder.h"

#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

TempFolder::TempFolder(const std::string& base) {
  // mkdtemp overwrites the six X's in place, so it needs a writable string.
  std::string pattern = base + "/tbt-storage-XXXXXX";
  const char* made = mkdtemp(pattern.data());
  if (made == nullptr) {
    ADD_FAILURE() << "mkdtemp: " << std::strerror(errno);
    return;
  }
  fPath = made;
}

TempFolder::~TempFolder() {
  if (fPath.empty()) return;
  // The error_code overload keeps a failed cleanup from throwing out of the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(fPath, ignored);
}

std::string TempFolder::PathOf(const std::string& leaf) const { return fPath + "/" + leaf; }

std::string TempFolder::MakeFile(const std::string& leaf) const {
  std::string path = PathOf(leaf);
  std::ofstream(path).flush();
  return path;
}

bool SupportsUserXattrs(const std::string& base, size_t size) {
  if (access(base.c_str(), W_OK) != 0) return false;
  TempFolder folder(base);
  if (folder.Path().empty()) return false;
  std::string probe = folder.MakeFile("probe");
  std::string value(size, 'x');
  return lsetxattr(probe.c_str(), "user.probe", value.data(), value.size(), 0) == 0;
}

void SetRawXattr(const std::string& path, const std::string& name, const std::string& value) {
  ASSERT_EQ(lsetxattr(path.c_str(), name.c_str(), value.data(), value.size(), 0), 0)
      << name << ": " << std::strerror(errno);
}

std::string RawXattr(const std::string& path, const std::string& name) {
  // Linux limits a value to 65536 bytes, so this buffer holds the largest one.
  char buffer[70000];
  ssize_t length = lgetxattr(path.c_str(), name.c_str(), buffer, sizeof buffer);
  if (length < 0) return "<absent>";
  return std::string(buffer, static_cast<size_t>(length));
}

std::vector<std::string> RawXattrNames(const std::string& path) {
  char buffer[70000];
  ssize_t length = llistxattr(path.c_str(), buffer, sizeof buffer);
  std::vector<std::string> names;
  // Names arrive separated by NULs, hence the extra 1. A failed call gives -1, which skips the
  // loop and returns no names.
  for (ssize_t start = 0; start < length;) {
    names.emplace_back(buffer + start);
    start += static_cast<ssize_t>(names.back().size()) + 1;
  }
  return names;
}
