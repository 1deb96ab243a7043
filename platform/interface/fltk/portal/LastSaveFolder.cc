/*
 * Holds a single function-local string that the setter overwrites and the getter returns by
 * reference.
 */
#include "platform/interface/fltk/portal/LastSaveFolder.h"

namespace {
std::string& Folder() {
  static std::string folder;
  return folder;
}
}  // namespace

const std::string& LastSaveFolder() { return Folder(); }

void RememberSaveFolder(const std::string& folder) { Folder() = folder; }
