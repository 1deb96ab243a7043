// ImportTargets: the files an import covers, from the paths given. A file
// stands for itself; a folder for its regular files one level deep, or for
// every regular file below it with recursive, in name order (folders before
// deeper ones in the order met). A link given itself is followed: to a
// folder, which is then walked under the name given, or to a file, which
// then is a target under its own path (the path the link leads to). Inside
// a folder, links, devices and (without recursive) subfolders are passed
// over; a path given itself that is none of those is kept, so its reader
// says what it is. Folders are walked through their descriptors, so no
// depth is too deep; a file whose path is longer than the system takes
// becomes a target with that error, as does a path that cannot be reached
// or a folder that cannot be listed. Thread-safe.
#pragma once

#include <string>
#include <vector>

struct ImportTarget {
  std::string path;
  std::string error;  // empty when the file is to be read
};

std::vector<ImportTarget> ExpandImportTargets(const std::vector<std::string>& paths,
                                              bool recursive);
