// The window's export: the attribute table and the writer, called with the
// application's input, chosen names and export texts.
#include <sys/stat.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/mytbtApp.h"
#include "export/AttributeTable.h"
#include "export/ExportStream.h"
#include "export/OutputFile.h"
#include "export/OutputTarget.h"
#include "export/RowFormat.h"
#include "export/SheetOutput.h"
#include "export/TableWriter.h"
#include "platform/app/AppHooks.h"
#include "platform/interface/BAlert.h"
#include "platform/storage/HostPath.h"
#include "platform/storage/StorageDefs.h"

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

void ShowWriteResult(WriteResult result) {
  switch (result) {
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

// Where the table went, on the desktop, with an action that shows the file;
// only for a regular file, which a file manager can show.
void NoticeTableWritten(const char* outfile, size_t rows) {
  char resolved[PATH_MAX];
  struct stat status;
  const std::string hostPath = HostPathFor(outfile);
  if (hostPath.empty() || realpath(hostPath.c_str(), resolved) == nullptr ||
      stat(resolved, &status) != 0 || !S_ISREG(status.st_mode))
    return;
  NoticeFileWritten("Table written: " + std::string(resolved) + ", " + std::to_string(rows) +
                        (rows == 1 ? " row" : " rows"),
                    resolved);
}

ExportTexts TextsOf(const mytbtApp& app) {
  return {app.headerString.Std(), app.sepChars.Std(),   app.emptyChars.Std(),
          app.rowSepChars.Std(),  app.footerString.Std(), app.outfileType.Std() == kHtmlTableType};
}

// The line for each vanished entry and attribute column, all at once: every
// line is the same text, so the count is all that tells them apart.
void PrintVanishedLines(size_t entries, size_t columns) {
  if (entries == 0 || columns == 0) return;
  for (size_t i = 0; i < entries * columns; i++) std::fputs(kVanishedLine, stdout);
  std::fflush(stdout);
}

// Output that goes nowhere: the rows of an export whose file could not be
// made are still read, as the table would have been.
class DiscardedBytes : public ByteSink {
 public:
  ssize_t Write(const void*, size_t size) override { return static_cast<ssize_t>(size); }
};

// The file of the list that the output file would replace, if any: an
// export never writes its table over one of its own files.
const BEntry* InputAtOutfile(const BList& files, const char* outfile) {
  const OutputTarget target(outfile);
  if (!target.Exists()) return nullptr;
  char leaf[B_FILE_NAME_LENGTH];
  for (int32 i = 0; i < files.CountItems(); i++) {
    const auto* entry = static_cast<const BEntry*>(files.ItemAt(i));
    if (entry != nullptr && entry->GetName(leaf) == B_OK && target.Is(*entry, leaf)) return entry;
  }
  return nullptr;
}

void ShowOutfileIsAnInput(const BEntry& input) {
  char leaf[B_FILE_NAME_LENGTH] = {};
  input.GetName(leaf);
  const std::string text =
      std::string("File could not be created:\n\"") + leaf + "\" is one of the files exported";
  ShowFailureAlert("outfile_create_fail", text.c_str());
}

}  // namespace

void mytbtApp::CopyFilenamesToVector() {
  BAutolock lock(sharedStateLock);
  FillFileNameColumn(FilesOf(fileList), attrVector, shownNames.empty() ? nullptr : &shownNames);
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
  const std::vector<bool> vanished = FillAttributeColumns(
      FilesOf(fileList), names, attrVector, fileExtras.empty() ? nullptr : &fileExtras);
  PrintVanishedLines(static_cast<size_t>(std::count(vanished.begin(), vanished.end(), true)),
                     static_cast<size_t>(attrCount));
}

bool mytbtApp::OutfileIsAnInput() {
  BAutolock lock(sharedStateLock);
  return InputAtOutfile(FilesOf(fileList), outfilePath.Path()) != nullptr;
}

void mytbtApp::CopyVectorToOutfile() {
  BAutolock lock(sharedStateLock);
  if (const BEntry* input = InputAtOutfile(FilesOf(fileList), outfilePath.Path())) {
    ShowOutfileIsAnInput(*input);
    return;
  }
  ShowWriteResult(
      WriteTable(outfilePath.Path(), TextsOf(*this), outfileType.Std(), attrVector, listFilenames));
}

void mytbtApp::StreamTableToOutfile(const std::function<void(size_t done, size_t all)>& progress) {
  BAutolock lock(sharedStateLock);
  const BList& files = FilesOf(fileList);
  std::vector<std::string> names;
  const int32 attrCount = activeTypesList != nullptr ? activeTypesList->CountItems() : 0;
  for (int32 t = 0; t < attrCount; t++) {
    const auto* name = static_cast<const BString*>(activeTypesList->ItemAt(t));
    names.emplace_back(name != nullptr ? name->String() : "");
  }
  // Separated values to a name ending in ".xlsx" or ".ods" are that spreadsheet.
  const char* outfile = outfilePath.Path() != nullptr ? outfilePath.Path() : "";
  const std::optional<SheetFormat> named = SheetFormatOfName(outfile);
  const bool spreadsheet = outfileType.Std() != kHtmlTableType && named.has_value();
  const SheetFormat sheetFormat = named.value_or(SheetFormat::kXlsx);
  const std::string type = spreadsheet ? SheetMimeType(sheetFormat) : outfileType.Std();
  const std::unique_ptr<RowFormat> format = spreadsheet
                                                ? NewSheetRowFormat(listFilenames)
                                                : NewTableRowFormat(TextsOf(*this), listFilenames);
  FileListOptions options;
  options.progress = progress;
  if (!shownNames.empty()) options.shownNames = &shownNames;
  if (!fileExtras.empty()) options.extras = &fileExtras;
  if (keptValuesOf == &files) options.kept = keptValues.get();

  // The new file is made first and the rows follow; it takes the output's
  // place only once complete, so the rows never see it.
  const BEntry* input = InputAtOutfile(files, outfilePath.Path());
  std::optional<OutputFile> file;
  if (input == nullptr) file.emplace(outfilePath.Path());
  if (!file || !file->Created()) {
    DiscardedBytes nowhere;
    OutfileBuffer out(&nowhere);
    PrintVanishedLines(StreamFileList(files, names, *format, out, options), names.size());
    if (input != nullptr) {
      ShowOutfileIsAnInput(*input);
    } else {
      ShowWriteResult(WriteResult::kNotCreated);
    }
    return;
  }
  std::unique_ptr<SheetOutput> sheet;
  if (spreadsheet) sheet = std::make_unique<SheetOutput>(sheetFormat);
  OutfileBuffer out(sheet ? static_cast<ByteSink*>(sheet.get()) : &*file);
  PrintVanishedLines(StreamFileList(files, names, *format, out, options), names.size());
  status_t written = out.Status();
  if (sheet && written == B_OK) written = sheet->Finish(*file);
  const bool complete = file->Finish(type, written);
  ShowWriteResult(complete ? WriteResult::kWritten : WriteResult::kIncomplete);
  if (complete) NoticeTableWritten(outfilePath.Path(), static_cast<size_t>(files.CountItems()));
}
