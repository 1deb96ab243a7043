// FileTypeEnding: the name a save is made under once a file type is chosen
// in a save panel (ours or the desktop's).
//
// A name that already ends in one of the type's endings (in any case) is
// kept as typed; any other name gets the type's first ending appended. A
// type without endings leaves every name alone. Pure functions; any thread.
#pragma once

#include <string>
#include <vector>

#include "platform/interface/DisplayState.h"

std::string NameWithTypeEnding(const std::string& name, const FilePanelFileType& type);

// The offered type labelled label, or null (for "All files", or a label the
// panel did not offer).
const FilePanelFileType* FileTypeLabelled(const std::vector<FilePanelFileType>& types,
                                          const std::string& label);

// The label of the entry that leaves names as typed.
extern const char* const kAllFilesLabel;
