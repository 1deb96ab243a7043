// Input collection: the file list from a refs message (folders expanded one
// level) and the catalogue of attribute names found on it.
#include <cstring>
#include <string>
#include <unordered_set>

#include "app/mytbtApp.h"
#include "export/AttributeCatalogue.h"
#include "platform/storage/BDirectory.h"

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
}

bool mytbtApp::IsTypeInList(char* name, BList* list) {
  for (int32 i = 0; i < list->CountItems(); i++) {
    auto* item = static_cast<BString*>(list->ItemAt(i));
    if (item != nullptr && strcmp(name, item->String()) == 0) return true;
  }
  return false;
}
