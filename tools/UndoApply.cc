/*
 * Restores journalled xattrs in two passes. The first compares each entry's present value with the
 * journal and writes nothing; a single mismatch or a file that cannot be loaded ends the run
 * there. The second writes the collected entries one by one and goes on past a failed one, so a
 * failure can leave some values restored and others not.
 */
#include "tools/UndoApply.h"

#include <cstdio>
#include <optional>
#include <set>
#include <vector>

#include "tools/FileXattrs.h"
#include "tools/ToolText.h"
#include "tools/UndoJournal.h"

int UndoApply(const std::string& journal, bool dryRun) {
  std::vector<JournalEntry> entries;
  std::string problem;
  if (!LoadJournal(journal, &entries, &problem)) {
    std::fprintf(stderr, "tbt-attr: %s\n", problem.c_str());
    return kExitFailure;
  }
  std::set<std::string> changed;
  // These point into entries, which must not change until the second pass is done.
  std::vector<const JournalEntry*> restore;
  for (const JournalEntry& entry : entries) {
    FileXattrs now;
    if (now.Load(entry.path) != B_OK) {
      changed.insert(entry.path);
      continue;
    }
    const std::optional<std::string> value = now.Raw(entry.xattrName);
    // Tested before the comparison with after, so a repeated undo is not refused; two nullopt
    // values compare equal, which covers an xattr absent then and now.
    if (value == entry.before) continue;  // never written, or put back already
    if (value != entry.after) {
      changed.insert(entry.path);
      continue;
    }
    restore.push_back(&entry);
  }
  if (!changed.empty()) {
    for (const std::string& path : changed) PrintProblem(path, "changed since the apply");
    std::fprintf(stderr, "tbt-attr: nothing restored\n");
    return kExitFailure;
  }
  std::set<std::string> files;
  size_t failed = 0, restored = 0;
  for (const JournalEntry* entry : restore) {
    std::printf("%s: %s: restored\n", TerminalText(entry->path).c_str(),
                TerminalText(entry->xattrName).c_str());
    if (dryRun) continue;
    if (status_t status = FileXattrs::Put(entry->path, entry->xattrName, entry->before);
        status != B_OK) {
      PrintProblem(entry->path + ": " + entry->xattrName, StatusReason(status));
      failed++;
      continue;
    }
    restored++;
    files.insert(entry->path);
  }
  std::printf("%s %zu values in %zu files; %zu failed\n",
              dryRun ? "would restore" : "restored", dryRun ? restore.size() : restored,
              files.size(), failed);
  return failed > 0 ? kExitFailure : 0;
}
