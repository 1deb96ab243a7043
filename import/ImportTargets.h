// ImportTargets: the files an import covers, from the paths given. A file
// stands for itself; a folder for its regular files one level deep, or for
// every regular file below it with recursive, in name order (folders before
// deeper ones in the order met; links to folders are not followed). Inside a
// folder, links, devices and (without recursive) subfolders are passed over;
// a path given itself that is none of those is kept, so its reader says
// what it is. A path that cannot be reached, or a folder that cannot be
// listed, becomes a target with an error. Thread-safe.
#pragma once

#include <string>
#include <vector>

struct ImportTarget {
  std::string path;
  std::string error;  // empty when the file is to be read
};

std::vector<ImportTarget> ExpandImportTargets(const std::vector<std::string>& paths,
                                              bool recursive);
