// TempFolder: a fresh folder (under /tmp unless told) for one test, removed with everything
// in it when the object goes. Also small helpers for raw xattrs, so tests can
// check the storage kit against the file system directly.
#pragma once

#include <string>
#include <vector>

class TempFolder {
 public:
  explicit TempFolder(const std::string& base = "/tmp");
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::string& Path() const { return fPath; }
  // Path() + "/" + leaf.
  std::string PathOf(const std::string& leaf) const;
  // Creates an empty regular file and returns its path.
  std::string MakeFile(const std::string& leaf) const;

 private:
  std::string fPath;
};

// Whether the file system under base keeps user xattrs of size bytes.
bool SupportsUserXattrs(const std::string& base, size_t size = 1);

// Raw xattr access without following links; aborts the test on failure.
void SetRawXattr(const std::string& path, const std::string& name, const std::string& value);
// The raw value, or "<absent>" when there is none.
std::string RawXattr(const std::string& path, const std::string& name);
std::vector<std::string> RawXattrNames(const std::string& path);
