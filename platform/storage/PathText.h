// Lexical operations on path texts, shared by BPath and BEntry. Nothing here
// reaches the file system. Pure functions, thread-safe; private to the
// storage kit.
#pragma once

#include <string>
#include <string_view>

namespace path_text {

// folder and leaf joined by one "/" (none added when folder ends in "/").
std::string Join(std::string_view folder, std::string_view leaf);
// "." and ".." and repeated or trailing slashes resolved without looking at
// the file system. ".." at the top of an absolute path stays at "/"; a
// relative path keeps its leading ".." and becomes "." when nothing is left.
std::string Normalized(std::string_view path);
// The last component, trailing slashes ignored ("/" for the root).
std::string Leaf(std::string_view path);
// The text before the last component, trailing slashes ignored: "/" for
// "/a", "." for "a". False for the root or an empty text.
bool Parent(std::string_view path, std::string* parent);

}  // namespace path_text
