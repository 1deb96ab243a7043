/*
 * Compares endings by their characters without regard to case, but finds a type only by the exact
 * text of its label.
 */
#include "platform/interface/FileTypeEnding.h"

#include <strings.h>

const char* const kAllFilesLabel = "All files";

namespace {
bool EndsWithIgnoringCase(const std::string& name, const std::string& ending) {
  // The name must be longer than the ending, which also keeps the pointer below inside the string.
  // A bare ".tsv" therefore does not match ".tsv" and becomes ".tsv.tsv".
  return name.size() > ending.size() &&
         strcasecmp(name.c_str() + name.size() - ending.size(), ending.c_str()) == 0;
}
}  // namespace

std::string NameWithTypeEnding(const std::string& name, const FilePanelFileType& type) {
  if (type.endings.empty()) return name;
  for (const std::string& ending : type.endings) {
    if (EndsWithIgnoringCase(name, ending)) return name;
  }
  return name + type.endings.front();
}

const FilePanelFileType* FileTypeLabelled(const std::vector<FilePanelFileType>& types,
                                          const std::string& label) {
  for (const FilePanelFileType& type : types) {
    if (type.label == label) return &type;
  }
  return nullptr;
}
