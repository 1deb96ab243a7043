/*
 * Walks the given paths depth first with a stack of open folders: Next reads from the deepest one
 * until it ends, pops it, and takes the next path only when the stack is empty. Enter pushes a
 * folder, so its contents come out before the rest of its parent. NextBatch groups what Next
 * yields.
 */
#include "export/InputWalk.h"

#include <filesystem>
#include <utility>

namespace {

// The path from the root, without "." and ".." steps; links are kept.
std::string AbsolutePath(const std::string& path) {
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(path, error);
  // If absolute() fails, the path is normalised as it was given; "/a/./b/../c" gives "/a/c".
  return (error ? std::filesystem::path(path) : absolute).lexically_normal().string();
}

}  // namespace

struct InputWalk::Level {
  BDirectory folder;
  std::string path;
  std::string prefix;  // of the shown names of its entries
};

InputWalk::InputWalk(std::vector<std::string> paths, bool recursive, ProblemCallback problem)
    : fPaths(std::move(paths)), fRecursive(recursive), fProblem(std::move(problem)) {}

InputWalk::~InputWalk() = default;

void InputWalk::Enter(const std::string& path, std::string prefix) {
  auto level = std::make_unique<Level>();
  level->path = path;
  level->prefix = std::move(prefix);
  // A folder that fails to open is never pushed, so the walk goes on with its parent or the next
  // path.
  if (level->folder.SetTo(path.c_str()) != B_OK) {
    if (fProblem) fProblem(path, level->folder.InitCheck());
    return;
  }
  fLevels.push_back(std::move(level));
}

bool InputWalk::Next(BEntry* entry, std::string* shownName) {
  for (;;) {
    if (!fLevels.empty()) {
      Level& level = *fLevels.back();
      const status_t status = level.folder.GetNextEntry(entry, false);
      if (status == B_OK) {
        char leaf[B_FILE_NAME_LENGTH] = {};
        entry->GetName(leaf);
        if (fSkip && fSkip(*entry, leaf)) continue;
        if (fRecursive && entry->IsDirectory()) {
          Enter(entry->PathText(), level.prefix + leaf + "/");
          continue;
        }
        // Entries are read without following links, so a link is no regular file here and is
        // dropped.
        if (fRecursive && !entry->IsFile()) continue;
        *shownName = level.prefix + leaf;
        if (fFullPaths) *shownName = AbsolutePath(entry->PathText());
        return true;
      }
      // B_ENTRY_NOT_FOUND is the plain end of a folder; another status is told before the folder
      // is dropped.
      if (status != B_ENTRY_NOT_FOUND && fProblem) fProblem(level.path, status);
      fLevels.pop_back();
      continue;
    }
    if (fNextPath >= fPaths.size()) return false;
    const std::string& path = fPaths[fNextPath++];
    BEntry selected(path.c_str(), true);
    char leaf[B_FILE_NAME_LENGTH] = {};
    selected.GetName(leaf);
    if (fSkip && fSkip(selected, leaf)) continue;
    if (selected.IsDirectory()) {
      Enter(selected.PathText(), "");
    } else if (selected.IsFile()) {
      *shownName = fFullPaths ? AbsolutePath(selected.PathText()) : leaf;
      *entry = std::move(selected);
      return true;
    }
  }
}

bool InputWalk::NextBatch(EntryBatch* batch, size_t most) {
  batch->entries.clear();
  batch->shownNames.clear();
  batch->files.MakeEmpty();
  BEntry entry;
  std::string name;
  while (batch->entries.size() < most && Next(&entry, &name)) {
    batch->entries.push_back(std::move(entry));
    batch->shownNames.push_back(std::move(name));
  }
  // The pointers are taken only once the vector has stopped growing, since a push_back may move
  // the entries.
  for (BEntry& listed : batch->entries) batch->files.AddItem(&listed);
  return !batch->entries.empty();
}
