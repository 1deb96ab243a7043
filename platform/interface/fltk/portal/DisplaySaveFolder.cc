/*
 * Keeps one folder string for the process, built on first use and read by reference.
 */
#include "platform/interface/fltk/portal/DisplaySaveFolder.h"

namespace {
std::string& Folder() {
  static std::string folder;
  return folder;
}
}  // namespace

const std::string& LastDisplaySaveFolder() { return Folder(); }

void NoteDisplaySaveFolder(const std::string& folder) { Folder() = folder; }
