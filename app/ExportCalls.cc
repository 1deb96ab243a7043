// The window's export: the attribute table and the writer, called with the
// application's input, chosen names and export texts.
#include <cstdio>
#include <vector>

#include "app/mytbtApp.h"
#include "export/AttributeTable.h"
#include "export/TableWriter.h"
#include "platform/interface/BAlert.h"

namespace {

constexpr char kVanishedLine[] = "Entry does not exist.\n";

void ShowFailureAlert(const char* title, const char* text) {
  auto* alert = new BAlert(title, text, "Hm...", nullptr, nullptr, B_WIDTH_AS_USUAL,
                           B_OFFSET_SPACING, B_WARNING_ALERT);
  alert->Go();
}

const BList& FilesOf(const BList* list) {
  static const BList kNoFiles;
  return list != nullptr ? *list : kNoFiles;
}

}  // namespace

void mytbtApp::CopyFilenamesToVector() {
  BAutolock lock(sharedStateLock);
  FillFileNameColumn(FilesOf(fileList), attrVector);
}

void mytbtApp::CopyAttributesToVector() {
  BAutolock lock(sharedStateLock);
  const int32 attrCount = activeTypesList != nullptr ? activeTypesList->CountItems() : 0;
  std::vector<const char*> names;
  names.reserve(static_cast<size_t>(attrCount));
  for (int32 t = 0; t < attrCount; t++) {
    const auto* name = static_cast<const BString*>(activeTypesList->ItemAt(t));
    names.push_back(name != nullptr ? name->String() : "");
  }
  const std::vector<bool> vanished = FillAttributeColumns(FilesOf(fileList), names, attrVector);

  // Every line is the same text, so printing them file by file gives what a
  // pass per column would print.
  bool printed = false;
  for (bool gone : vanished) {
    if (!gone) continue;
    for (int32 t = 0; t < attrCount; t++) std::fputs(kVanishedLine, stdout);
    printed = true;
  }
  if (printed) std::fflush(stdout);
}

void mytbtApp::CopyVectorToOutfile() {
  const ExportTexts texts{headerString.Std(), sepChars.Std(), emptyChars.Std(),
                          rowSepChars.Std(), footerString.Std(),
                          outfileType.Std() == kHtmlTableType};
  switch (WriteTable(outfilePath.Path(), texts, outfileType.Std(), attrVector, listFilenames)) {
    case WriteResult::kWritten:
      break;
    case WriteResult::kNotCreated:
      ShowFailureAlert("outfile_create_fail", "File could not be created");
      break;
    case WriteResult::kIncomplete:
      ShowFailureAlert("outfile_write_fail", "File could not be written completely");
      break;
  }
}
