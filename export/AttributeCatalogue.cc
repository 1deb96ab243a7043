#include "export/AttributeCatalogue.h"

#include <algorithm>
#include <utility>
#include "export/HiddenNames.h"

#include "platform/storage/BEntry.h"
#include "platform/storage/BNode.h"
#include "platform/storage/StorageDefs.h"
#include "platform/support/ParallelBlocks.h"

namespace {

// Files listed by one worker at a time.
constexpr size_t kFilesPerBlock = 128;

struct BlockNames {
  std::vector<std::string> names;  // each once, in first-met order
  std::vector<std::pair<size_t, status_t>> problems;  // files that could not be listed
  KeptBlock kept;
};

// Whether a listing that ended so left names out: not at its end, nor for a
// file that vanished or a file system that keeps no attributes.
bool IsListingProblem(status_t status) {
  return status != B_ENTRY_NOT_FOUND && status != B_NOT_SUPPORTED;
}

BlockNames NamesOfBlock(const BList& files, const std::vector<FileExtras>* extras,
                        size_t begin, size_t end, bool keep) {
  BlockNames block;
  block.kept = KeptBlock(begin);
  std::unordered_set<std::string> seen;
  char name[B_ATTR_NAME_LENGTH];
  for (size_t i = begin; i < end; i++) {
    BNode node(static_cast<const BEntry*>(files.ItemAt(static_cast<int32>(i))));
    if (keep) node.KeepListedValues();
    status_t status;
    while ((status = node.GetNextAttrName(name)) == B_OK) {
      if (!IsHiddenAttributeName(name) && seen.insert(name).second) block.names.emplace_back(name);
    }
    if (node.InitCheck() != B_OK) status = node.InitCheck();
    if (IsListingProblem(status)) block.problems.emplace_back(i, status);
    NodeStamp stamp;
    const std::vector<std::string>* keptNames;
    const std::vector<AttrValue>* keptValues;
    if (keep && node.GetListedValues(&stamp, &keptNames, &keptValues)) {
      block.kept.Add(i, stamp, *keptNames, *keptValues);
    }
    if (extras == nullptr || i >= extras->size()) continue;
    for (const TypedAttribute& value : (*extras)[i].values) {
      if (seen.insert(value.name).second) block.names.push_back(value.name);
    }
  }
  return block;
}

}  // namespace

void AttributeCatalogue::AddFilesOf(const BList& files, const std::vector<FileExtras>* extras,
                                    const ListingProblem& problem) {
  AddFilesOf(files, 0, static_cast<size_t>(files.CountItems()), extras, problem);
}

void AttributeCatalogue::AddFilesOf(const BList& files, size_t first, size_t last,
                                    const std::vector<FileExtras>* extras,
                                    const ListingProblem& problem) {
  // Listing the files' attributes is system calls, one file after another:
  // blocks of files are listed on a few threads, then merged here in order.
  last = std::min(last, static_cast<size_t>(files.CountItems()));
  const size_t n = last > first ? last - first : 0;
  const size_t blockCount = (n + kFilesPerBlock - 1) / kFilesPerBlock;
  std::vector<BlockNames> blocks(blockCount);
  ForEachBlock(n, kFilesPerBlock, [&](size_t begin, size_t end) {
    blocks[begin / kFilesPerBlock] = NamesOfBlock(files, extras, first + begin, first + end,
                                                   fKept != nullptr);
  });
  for (BlockNames& block : blocks) {
    for (std::string& name : block.names) {
      if (fKnown.insert(name).second) fNames.push_back(std::move(name));
    }
    if (fKept != nullptr) fKept->Add(std::move(block.kept));
    if (!problem) continue;
    for (const auto& [index, status] : block.problems) problem(index, status);
  }
}
