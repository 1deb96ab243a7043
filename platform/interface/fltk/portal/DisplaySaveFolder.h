// The folder the user last saved in, through any save dialog of the
// display, so that the next dialog starts there. Empty until the first
// save; it lives as long as the process. Display thread only.
#pragma once

#include <string>

const std::string& LastDisplaySaveFolder();
void NoteDisplaySaveFolder(const std::string& folder);
