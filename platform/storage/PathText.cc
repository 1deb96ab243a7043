/*
 * Works on path texts by their slashes alone, so resolving ".." after a symbolic link can name
 * another folder than the kernel would reach. Leaf and Parent trim trailing slashes with the same
 * helper and so agree on where the last component begins. Results are owned strings.
 */
#include "platform/storage/PathText.h"

#include <vector>

namespace path_text {

namespace {

// Stopping at one character keeps the root: "///" ends as "/", not as an empty text.
std::string_view WithoutTrailingSlashes(std::string_view path) {
  while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
  return path;
}

}  // namespace

std::string Join(std::string_view folder, std::string_view leaf) {
  std::string joined(folder);
  if (leaf.empty()) return joined;
  // An empty folder gets no slash, or a relative leaf would turn absolute.
  if (!joined.empty() && joined.back() != '/') joined += '/';
  joined.append(leaf);
  return joined;
}

std::string Normalized(std::string_view path) {
  const bool absolute = !path.empty() && path.front() == '/';
  std::vector<std::string_view> parts;
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    std::string_view part = path.substr(start, end - start);
    start = end + 1;
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      // Only a real name is cancelled: in "a/../../b" the second ".." finds none left and is kept,
      // giving "../b".
      if (!parts.empty() && parts.back() != "..") {
        parts.pop_back();
      } else if (!absolute) {
        parts.push_back(part);
      }
      continue;
    }
    parts.push_back(part);
  }
  std::string result = absolute ? "/" : "";
  for (size_t i = 0; i < parts.size(); i++) {
    if (i > 0) result += '/';
    result.append(parts[i]);
  }
  if (result.empty()) result = ".";
  return result;
}

std::string Leaf(std::string_view path) {
  path = WithoutTrailingSlashes(path);
  if (path == "/") return "/";
  size_t slash = path.rfind('/');
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

bool Parent(std::string_view path, std::string* parent) {
  path = WithoutTrailingSlashes(path);
  if (path.empty() || path == "/") return false;
  size_t slash = path.rfind('/');
  if (slash == std::string_view::npos) {
    *parent = ".";
    return true;
  }
  // The cut includes the slash, so "/a" gives "/", while "a//b" is cut to "a//" and trimmed to
  // "a".
  std::string_view folder = WithoutTrailingSlashes(path.substr(0, slash + 1));
  *parent = std::string(folder.empty() ? "/" : folder);
  return true;
}

}  // namespace path_text
