// Input collection: the file list from a refs message (folders expanded one
// level, or their whole trees' regular files when asked) and the catalogue
// of attribute names found on it.
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <unordered_set>

#include "app/UnreadFilesText.h"
#include "app/mytbtApp.h"
#include "export/AttributeCatalogue.h"
#include "export/InputWalk.h"
#include "import/InPlaceHelper.h"
#include "import/InPlaceRead.h"
#include "platform/storage/BDirectory.h"

namespace {

// Files whose contents are read at once, as the import reads them.
constexpr size_t kContentThreads = 4;
// Files between two reports to the progress: entries listed, files whose
// contents are read (by one helper each), files whose names are listed.
constexpr size_t kListingBatch = 1024;
constexpr size_t kContentBatch = 1024;
constexpr size_t kCatalogueBatch = 4096;

// The running image, to start its helper from.
std::string ImagePath() {
  char path[4096];
  const ssize_t length = readlink("/proc/self/exe", path, sizeof path);
  if (length <= 0 || static_cast<size_t>(length) >= sizeof path) return "/proc/self/exe";
  return std::string(path, static_cast<size_t>(length));
}

// Tells progress, when there is one, after every batch of count entries;
// true when the reading is to end.
bool BatchEnds(ReadingProgress* progress, size_t count, size_t batch, size_t done, size_t all) {
  if (progress == nullptr || count % batch != 0) return false;
  progress->Tell(done, all);
  return progress->Cancelled();
}

bool FlagOf(const BMessage* msg, const char* field) {
  bool set = false;
  return msg->FindBool(field, &set) == B_OK && set;
}

}  // namespace

int32 mytbtApp::CreateFileList(entry_ref /*dir_ref*/, BMessage* msg, ReadingProgress* progress) {
  BList* collected = new BList(20);
  entry_ref ref;
  int32 count = 0;
  std::vector<std::string> shown;
  const bool fullPaths = FlagOf(msg, "full-paths");
  if (FlagOf(msg, "recursive")) {
    // Every regular file below each selected folder, shown by its path
    // below it; a folder that cannot be listed gives what could be read.
    std::vector<std::string> paths;
    for (; msg->FindRef("refs", count, &ref) == B_OK; count++) paths.emplace_back(ref.Path());
    InputWalk walk(paths, true);
    if (fullPaths) walk.ShowFullPaths();
    BEntry entry;
    std::string name;
    while (walk.Next(&entry, &name)) {
      collected->AddItem(new BEntry(entry));
      shown.push_back(std::move(name));
      const size_t listed = shown.size();
      if (BatchEnds(progress, listed, kListingBatch, 0, listed)) break;
    }
  }
  // Without recursion (the refs above are then all taken): one level deep.
  for (; msg->FindRef("refs", count, &ref) == B_OK; count++) {
    BEntry entry;
    entry.SetTo(&ref, false);
    if (entry.IsFile()) {
      collected->AddItem(new BEntry(entry));
    } else if (entry.IsDirectory()) {
      BDirectory folder(&ref);
      BEntry child;
      // Any status but B_OK ends the folder: its end, or a read error.
      while (folder.GetNextEntry(&child, false) == B_OK) {
        collected->AddItem(new BEntry(child));
        const auto listed = static_cast<size_t>(collected->CountItems());
        if (BatchEnds(progress, listed, kListingBatch, 0, listed)) break;
      }
    }
    if (progress != nullptr && progress->Cancelled()) break;
  }
  // Shown by their absolute paths when asked (the refs' paths are absolute).
  if (fullPaths && shown.empty()) {
    for (int32 i = 0; i < collected->CountItems(); i++) {
      const auto* entry = static_cast<const BEntry*>(collected->ItemAt(i));
      shown.push_back(std::filesystem::path(entry->PathText()).lexically_normal().string());
    }
  }
  if (progress != nullptr) progress->Tell(0, static_cast<size_t>(collected->CountItems()));
  // The previous list is dropped, not released: a window may still hold it.
  BAutolock lock(sharedStateLock);
  fileList = collected;
  shownNames = std::move(shown);
  fileExtras.clear();
  unreadFiles.clear();
  keptValues.reset();
  keptValuesOf = nullptr;
  readContents = FlagOf(msg, "contents");
  return count;
}

void mytbtApp::ReadSelectionContents(ReadingProgress* progress) {
  BList* files;
  {
    BAutolock lock(sharedStateLock);
    if (!readContents) return;
    files = fileList;
  }
  std::vector<std::string> paths(static_cast<size_t>(files->CountItems()));
  for (size_t i = 0; i < paths.size(); i++) {
    paths[i] = InPlacePathOf(*static_cast<const BEntry*>(files->ItemAt(static_cast<int32>(i))));
  }
  // In batches, between which the progress hears how far the reading is;
  // each file's names are listed after, so its contents count half.
  std::vector<InPlaceResult> results;
  results.reserve(paths.size());
  for (size_t begin = 0; begin < paths.size(); begin += kContentBatch) {
    const size_t end = std::min(paths.size(), begin + kContentBatch);
    std::vector<std::string> batch(paths.begin() + static_cast<std::ptrdiff_t>(begin),
                                   paths.begin() + static_cast<std::ptrdiff_t>(end));
    std::vector<InPlaceResult> read = contentReader != nullptr
                                          ? ReadInPlace(batch, *contentReader, kContentThreads)
                                          : ReadInPlaceInHelper(ImagePath(), batch);
    for (InPlaceResult& result : read) results.push_back(std::move(result));
    if (progress == nullptr) continue;
    progress->Tell(end / 2, paths.size());
    if (progress->Cancelled()) return;
  }
  std::vector<FileExtras> extras(results.size());
  std::vector<std::string> unread;
  for (size_t i = 0; i < results.size(); i++) {
    if (!results[i].error.empty()) {
      const auto* entry = static_cast<const BEntry*>(files->ItemAt(static_cast<int32>(i)));
      unread.push_back(entry->PathText() + ": " + results[i].error);
    }
    extras[i] = std::move(results[i].extras);
  }
  BAutolock lock(sharedStateLock);
  if (files != fileList) return;
  fileExtras = std::move(extras);
  unreadFiles = std::move(unread);
}

void mytbtApp::ReportUnreadFiles(BWindow* window) {
  std::string text;
  {
    BAutolock lock(sharedStateLock);
    if (unreadFiles.empty()) return;
    text = UnreadFilesText(unreadFiles);
  }
  BMessage report(kUnreadFilesMessage);
  report.AddString("text", text.c_str());
  window->PostMessage(&report);
}

void mytbtApp::CreateAllTypesList(ReadingProgress* progress) {
  BList* files;
  const std::vector<FileExtras>* extras;
  bool contentsRead;
  {
    // Only this thread replaces the list and its extras: they stay while
    // the catalogue reads them.
    BAutolock lock(sharedStateLock);
    files = fileList;
    extras = fileExtras.empty() ? nullptr : &fileExtras;
    contentsRead = readContents;
  }
  AttributeCatalogue found;
  // The values are read with the names and kept for "Go!".
  auto kept = std::make_unique<KeptValues>();
  found.KeepValuesIn(kept.get());
  const auto count = static_cast<size_t>(files->CountItems());
  for (size_t begin = 0; begin < count; begin += kCatalogueBatch) {
    const size_t end = std::min(count, begin + kCatalogueBatch);
    found.AddFilesOf(*files, begin, end, extras);
    if (progress == nullptr) continue;
    progress->Tell(contentsRead ? (count + end) / 2 : end, count);
    if (progress->Cancelled()) return;
  }
  // The catalogue's names, taken from it once for this call, so that each
  // name found is tested against it without walking it; only this function
  // adds to the catalogue, and it adds to both.
  std::unordered_set<std::string> known;
  for (int32 i = 0; i < allTypesList->CountItems(); i++) {
    auto* item = static_cast<BString*>(allTypesList->ItemAt(i));
    if (item != nullptr) known.insert(item->String());
  }
  for (const std::string& name : found.Names()) {
    if (known.insert(name).second) allTypesList->AddItem(new BString(name.c_str()));
  }
  BAutolock lock(sharedStateLock);
  if (files != fileList) return;
  keptValues = std::move(kept);
  keptValuesOf = files;
}

bool mytbtApp::IsTypeInList(char* name, BList* list) {
  for (int32 i = 0; i < list->CountItems(); i++) {
    auto* item = static_cast<BString*>(list->ItemAt(i));
    if (item != nullptr && strcmp(name, item->String()) == 0) return true;
  }
  return false;
}
