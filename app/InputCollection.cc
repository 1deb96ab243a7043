// Input collection: the file list from a refs message (folders expanded one
// level) and the catalogue of attribute names found on it.
#include <cstring>
#include <string>
#include <unordered_set>
#include <vector>

#include "app/mytbtApp.h"
#include "export/AttributeCatalogue.h"
#include "platform/storage/BDirectory.h"

namespace {

// The names of allTypesList, for a membership test that does not walk the
// whole catalogue for every name read. Only the application's thread
// touches allTypesList and this index. The index is rebuilt from the list
// whenever the two differ in size, so a list changed elsewhere is still
// answered correctly.
class CatalogueIndex {
 public:
  bool Contains(BList* list, const char* name) {
    if (fNames.size() != static_cast<size_t>(list->CountItems())) Rebuild(list);
    return fNames.count(name) != 0;
  }
  void Add(const char* name) { fNames.insert(name); }

 private:
  void Rebuild(BList* list) {
    fNames.clear();
    for (int32 i = 0; i < list->CountItems(); i++) {
      auto* item = static_cast<BString*>(list->ItemAt(i));
      if (item != nullptr) fNames.insert(item->String());
    }
  }

  std::unordered_set<std::string> fNames;
};

CatalogueIndex& TheCatalogueIndex() {
  static auto* index = new CatalogueIndex();
  return *index;
}

}  // namespace

int32 mytbtApp::CreateFileList(entry_ref /*dir_ref*/, BMessage* msg) {
  BList* collected = new BList(20);
  entry_ref ref;
  int32 count = 0;
  for (; msg->FindRef("refs", count, &ref) == B_OK; count++) {
    BEntry entry;
    entry.SetTo(&ref, false);
    if (entry.IsFile()) {
      collected->AddItem(new BEntry(entry));
    } else if (entry.IsDirectory()) {
      BDirectory folder(&ref);
      BEntry child;
      // Any status but B_OK ends the folder: its end, or a read error.
      while (folder.GetNextEntry(&child, false) == B_OK) collected->AddItem(new BEntry(child));
    }
  }
  // The previous list is dropped, not released: a window may still hold it.
  BAutolock lock(sharedStateLock);
  fileList = collected;
  return count;
}

void mytbtApp::CreateAllTypesList() {
  BList* files;
  {
    BAutolock lock(sharedStateLock);
    files = fileList;
  }
  AttributeCatalogue found;
  found.AddFilesOf(*files);
  for (const std::string& name : found.Names()) {
    std::string copy = name;
    if (!IsTypeInList(copy.data(), allTypesList)) {
      allTypesList->AddItem(new BString(name.c_str()));
      TheCatalogueIndex().Add(name.c_str());
    }
  }
}

bool mytbtApp::IsTypeInList(char* name, BList* list) {
  if (list->CountItems() == 0) return false;
  if (list == allTypesList) return TheCatalogueIndex().Contains(list, name);
  for (int32 i = 0; i < list->CountItems(); i++) {
    auto* item = static_cast<BString*>(list->ItemAt(i));
    if (item != nullptr && strcmp(name, item->String()) == 0) return true;
  }
  return false;
}
