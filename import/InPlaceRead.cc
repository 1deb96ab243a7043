// A read in place is an import's dry run: the values it would write are
// those the table shows, so both take one code path and one rule.
#include "import/InPlaceRead.h"

#include "import/ImportRun.h"
#include "platform/storage/HostPath.h"

std::vector<InPlaceResult> ReadInPlace(
    const std::vector<std::string>& paths, const ContentReader& reader, size_t threads,
    const std::function<void(size_t done, size_t total)>& progress) {
  std::vector<ImportTarget> targets;
  std::vector<size_t> indexOfTarget;
  for (size_t i = 0; i < paths.size(); i++) {
    if (paths[i].empty()) continue;
    targets.push_back({paths[i], ""});
    indexOfTarget.push_back(i);
  }
  ImportOptions options;
  options.dryRun = true;
  options.readUnchanged = true;
  options.threads = threads;
  std::vector<InPlaceResult> results(paths.size());
  size_t reported = 0;
  RunImport(
      targets, reader, options,
      [&](const FileReport& report) {
        InPlaceResult& result = results[indexOfTarget[reported++]];
        result.error = report.error;
        if (report.error.empty()) {
          result.extras.values = report.written;
          // A stored value that is what the file holds shows the same
          // either way; taken from here, the row need not read it again.
          result.extras.values.insert(result.extras.values.end(), report.same.begin(),
                                      report.same.end());
          result.extras.hidden = report.removed;
        }
      },
      progress);
  return results;
}

std::string InPlacePathOf(const BEntry& entry) {
  return entry.IsFile() ? HostPathFor(entry.PathText().c_str()) : std::string();
}
