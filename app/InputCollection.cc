// Input collection: the file list from a refs message (folders expanded one
// level) and the catalogue of attribute names found on it.
#include <cstring>
#include <string>
#include <unordered_set>
#include <vector>

#include "app/mytbtApp.h"
#include "platform/storage/BDirectory.h"
#include "platform/storage/BNode.h"
#include "platform/support/ParallelBlocks.h"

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

// Files listed by one worker at a time.
constexpr size_t kFilesPerBlock = 128;

// The names one block of files brings, each once, in the order a walk over
// the block meets them first. Merging the blocks' names in block order then
// gives the catalogue a single walk over every file gives.
std::vector<std::string> NamesOfBlock(BList* files, size_t begin, size_t end) {
  std::vector<std::string> names;
  std::unordered_set<std::string> seen;
  char name[B_ATTR_NAME_LENGTH];
  for (size_t i = begin; i < end; i++) {
    BNode node(static_cast<BEntry*>(files->ItemAt(static_cast<int32>(i))));
    while (node.GetNextAttrName(name) == B_OK) {
      if (seen.insert(name).second) names.emplace_back(name);
    }
  }
  return names;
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
  // Listing the files' attributes is system calls, one file after another:
  // blocks of files are listed on a few threads, then merged here in order.
  const size_t n = static_cast<size_t>(files->CountItems());
  const size_t blockCount = (n + kFilesPerBlock - 1) / kFilesPerBlock;
  std::vector<std::vector<std::string>> blockNames(blockCount);
  ForEachBlock(n, kFilesPerBlock, [&](size_t begin, size_t end) {
    blockNames[begin / kFilesPerBlock] = NamesOfBlock(files, begin, end);
  });
  for (std::vector<std::string>& names : blockNames) {
    for (std::string& name : names) {
      if (!IsTypeInList(name.data(), allTypesList)) {
        allTypesList->AddItem(new BString(name.c_str()));
        TheCatalogueIndex().Add(name.c_str());
      }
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
