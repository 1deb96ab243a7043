#include "export/AttributeCatalogue.h"

#include "export/HiddenNames.h"

#include "platform/storage/BEntry.h"
#include "platform/storage/BNode.h"
#include "platform/storage/StorageDefs.h"
#include "platform/support/ParallelBlocks.h"

namespace {

// Files listed by one worker at a time.
constexpr size_t kFilesPerBlock = 128;

// The names one block of files brings, each once, in first-met order.
std::vector<std::string> NamesOfBlock(const BList& files, const std::vector<FileExtras>* extras,
                                      size_t begin, size_t end) {
  std::vector<std::string> names;
  std::unordered_set<std::string> seen;
  char name[B_ATTR_NAME_LENGTH];
  for (size_t i = begin; i < end; i++) {
    BNode node(static_cast<const BEntry*>(files.ItemAt(static_cast<int32>(i))));
    while (node.GetNextAttrName(name) == B_OK) {
      if (!IsHiddenAttributeName(name) && seen.insert(name).second) names.emplace_back(name);
    }
    if (extras == nullptr || i >= extras->size()) continue;
    for (const TypedAttribute& value : (*extras)[i].values) {
      if (seen.insert(value.name).second) names.push_back(value.name);
    }
  }
  return names;
}

}  // namespace

void AttributeCatalogue::AddFilesOf(const BList& files, const std::vector<FileExtras>* extras) {
  // Listing the files' attributes is system calls, one file after another:
  // blocks of files are listed on a few threads, then merged here in order.
  const size_t n = static_cast<size_t>(files.CountItems());
  const size_t blockCount = (n + kFilesPerBlock - 1) / kFilesPerBlock;
  std::vector<std::vector<std::string>> blockNames(blockCount);
  ForEachBlock(n, kFilesPerBlock, [&](size_t begin, size_t end) {
    blockNames[begin / kFilesPerBlock] = NamesOfBlock(files, extras, begin, end);
  });
  for (std::vector<std::string>& names : blockNames) {
    for (std::string& name : names) {
      if (fKnown.insert(name).second) fNames.push_back(std::move(name));
    }
  }
}
