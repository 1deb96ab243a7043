// TempFolder: a fresh folder for one test (prefix-XXXXXX under base, the
// system's temporary folder when base is empty), removed with everything in
// it when the object goes; the test fails when it cannot be made. The Make
// calls create missing parent folders. Not thread-safe.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// The whole content of a file, byte for byte; "" when it cannot be read.
std::string ReadWholeFile(const std::string& path);
// The leaf names of what a folder holds, sorted; none when it cannot be read.
std::vector<std::string> LeavesOf(const std::string& folder);

class TempFolder {
 public:
  explicit TempFolder(const std::string& prefix = "tbt-test", const std::string& base = "");
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  // "" when the folder could not be made.
  const std::string& Path() const { return fPath; }
  // Path() + "/" + leaf.
  std::string PathOf(const std::string& leaf) const { return fPath + "/" + leaf; }
  std::string operator/(const std::string& leaf) const { return PathOf(leaf); }

  // A regular file holding content; its path.
  std::string MakeFile(const std::string& leaf, std::string_view content = "") const;
  std::string MakeFolder(const std::string& leaf) const;
  // A symbolic link to target (which need not exist).
  std::string MakeLink(const std::string& leaf, const std::string& target) const;

 private:
  std::string fPath;
};
