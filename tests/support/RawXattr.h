// Raw extended attributes, read and written without the storage kit and
// without following links, so tests can check the kit against the file
// system. The setter fails the test when the file system refuses.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// Whether the file system under base keeps user xattrs of size bytes.
bool SupportsUserXattrs(const std::string& base, size_t size = 1);

void SetRawXattr(const std::string& path, const std::string& name, std::string_view value);
// The raw value, or "<absent>" when there is none.
std::string RawXattr(const std::string& path, const std::string& name);
std::vector<std::string> RawXattrNames(const std::string& path);
