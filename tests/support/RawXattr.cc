/*
 * Works directly on the Linux xattr calls. The probe tries a real write in a throwaway folder, and
 * the readers copy into a fixed buffer, turning a failed call into a marker text or an empty list.
 */
#include "tests/support/RawXattr.h"

#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <gtest/gtest.h>

#include "tests/support/TempFolder.h"

bool SupportsUserXattrs(const std::string& base, size_t size) {
  // Checked first because TempFolder fails the test when it cannot be made, while an unwritable
  // base should only give false.
  if (access(base.c_str(), W_OK) != 0) return false;
  TempFolder folder("tbt-probe", base);
  if (folder.Path().empty()) return false;
  std::string probe = folder.MakeFile("probe");
  std::string value(size, 'x');
  return lsetxattr(probe.c_str(), "user.probe", value.data(), value.size(), 0) == 0;
}

void SetRawXattr(const std::string& path, const std::string& name, std::string_view value) {
  ASSERT_EQ(lsetxattr(path.c_str(), name.c_str(), value.data(), value.size(), 0), 0)
      << path << " " << name << ": " << std::strerror(errno);
}

std::string RawXattr(const std::string& path, const std::string& name) {
  char buffer[70000];
  ssize_t length = lgetxattr(path.c_str(), name.c_str(), buffer, sizeof buffer);
  if (length < 0) return "<absent>";
  return std::string(buffer, static_cast<size_t>(length));
}

std::vector<std::string> RawXattrNames(const std::string& path) {
  char buffer[70000];
  ssize_t length = llistxattr(path.c_str(), buffer, sizeof buffer);
  std::vector<std::string> names;
  // Names lie back to back, each ended by a null byte: "user.a" and "user.b" start at 0 and 7. A
  // failed call gives -1 and skips the loop.
  for (ssize_t start = 0; start < length;) {
    names.emplace_back(buffer + start);
    start += static_cast<ssize_t>(names.back().size()) + 1;
  }
  return names;
}
