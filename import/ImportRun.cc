/*
 * Runs ImportOne for every target on worker threads while the calling thread reports the results
 * in the targets' order. ImportOne compares the file's state with its stored record, reads the
 * file, decides for each value whether to write or keep it, removes stale ones and stores the new
 * record last. Workers leave each FileReport in its slot of done; lock guards done, finishedCount
 * and awaited, while next hands out indexes without it. A slow early file delays the reports after
 * it, but not the work.
 */
#include "import/ImportRun.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_set>

#include "export/HiddenNames.h"
#include "import/ImportRecord.h"
#include "platform/storage/BNode.h"
#include "platform/support/TypeConstants.h"

namespace {

// The value stored on the node under name, read whole; nullopt when it has
// none (or it cannot be read).
std::optional<TypedAttribute> StoredValue(const BNode& node, const std::string& name) {
  attr_info info;
  if (node.GetAttrInfo(name.c_str(), &info) != B_OK) return std::nullopt;
  TypedAttribute stored{name, info.type, std::string()};
  stored.bytes.resize(static_cast<size_t>(std::max<off_t>(info.size, 0)));
  const ssize_t read =
      node.ReadAttr(name.c_str(), info.type, 0, stored.bytes.data(), stored.bytes.size());
  if (read < 0) return std::nullopt;
  stored.bytes.resize(static_cast<size_t>(read));
  return stored;
}

std::string WriteError(const std::string& what, status_t status) {
  return "cannot write " + what + ": " + WriteFailureReason(status);
}

FileReport ImportOne(const ImportTarget& target, const ContentReader& reader,
                     const ImportOptions& options) {
  FileReport report;
  report.path = target.path;
  if (!target.error.empty()) {
    report.error = target.error;
    return report;
  }
  // The file's state before it is read: a change made while it is read
  // makes the next import read it again.
  const std::optional<ImportRecord> state = FileStateOf(target.AccessPath());
  std::optional<ImportRecord> earlier;
  {
    BNode node(target.AccessPath().c_str());
    if (node.InitCheck() == B_OK) earlier = ReadImportRecord(node);
  }
  if (earlier && state && earlier->SameFileState(*state) && !options.overwrite &&
      !options.readUnchanged) {
    report.unchanged = true;
    return report;
  }
  ReadOutcome outcome = reader.Read(target.AccessPath());
  if (outcome.Failed()) {
    report.error = std::move(outcome.error);
    return report;
  }
  BNode node(target.AccessPath().c_str());
  if (node.InitCheck() != B_OK) {
    report.error = WriteFailureReason(node.InitCheck());
    return report;
  }
  // Each name read is looked up; a file often has few of them stored.
  node.ListAfterMiss();
  // Without a state the default size of -1 is recorded, which no real file has, so the next import
  // reads the file again.
  ImportRecord record = state.value_or(ImportRecord());
  std::unordered_set<std::string> found;
  for (TypedAttribute& attribute : outcome.attributes) {
    // Noted before any branch, so the removal below passes over names the file still holds, even
    // where the stored value was kept.
    found.insert(attribute.name);
    const std::optional<TypedAttribute> stored = StoredValue(node, attribute.name);
    if (stored && *stored == attribute && !options.overwrite) {
      // Already what the file holds: nothing to write; still import's when
      // import wrote it.
      if (earlier && earlier->Wrote(attribute.name, stored->type, stored->bytes)) {
        record.digests[attribute.name] = ValueDigest(attribute.type, attribute.bytes);
      }
      report.same.push_back(attribute);
      report.kept.push_back(std::move(attribute));
      continue;
    }
    const bool imported =
        stored && earlier && earlier->Wrote(attribute.name, stored->type, stored->bytes);
    // Say the record covers A and the file now gives B: a stored A is replaced, but a stored C is
    // someone's change and is kept. A kept C gets no digest in the new record, so later imports
    // treat it as the user's too.
    if (stored && !options.overwrite && !imported) {
      report.kept.push_back(std::move(attribute));
      continue;
    }
    if (!options.dryRun) {
      const ssize_t count = node.WriteAttr(attribute.name.c_str(), attribute.type, 0,
                                           attribute.bytes.data(), attribute.bytes.size());
      if (count < 0) {
        report.error = WriteError(attribute.name, static_cast<status_t>(count));
        return report;
      }
    }
    // Taken before the move below empties the attribute; in a dry run the record is filled as well
    // but not stored.
    record.digests[attribute.name] = ValueDigest(attribute.type, attribute.bytes);
    report.written.push_back(std::move(attribute));
  }
  // What import wrote for a tag the file no longer holds goes, unless
  // someone changed it since.
  if (earlier) {
    for (const auto& [name, digest] : earlier->digests) {
      if (found.count(name) != 0) continue;
      const std::optional<TypedAttribute> stored = StoredValue(node, name);
      // Gone already, or changed since: nothing to remove, and the name drops out of the new
      // record.
      if (!stored || !earlier->Wrote(name, stored->type, stored->bytes)) continue;
      if (!options.dryRun) {
        const status_t status = node.RemoveAttr(name.c_str());
        if (status != B_OK) {
          report.error = "cannot remove " + name + ": " + WriteFailureReason(status);
          return report;
        }
      }
      report.removed.push_back(name);
    }
  }
  if (!options.dryRun) {
    const std::string text = EncodeImportRecord(record);
    const std::string name(kImportRecordName);
    const ssize_t count = node.WriteAttr(name.c_str(), B_RAW_TYPE, 0, text.data(), text.size());
    if (count < 0) report.error = WriteError("the import record", static_cast<status_t>(count));
  }
  return report;
}

}  // namespace

std::string WriteFailureReason(status_t status) {
  // Statuses between B_ERROR and 0 are taken as negated errno values, so -ENOSPC reaches the
  // ENOSPC case; a success status reads as an unknown error.
  if (status >= 0 || status <= B_ERROR) return "unknown error " + std::to_string(status);
  switch (-status) {
    case ENOTSUP:
      return "the file system keeps no extended attributes";
    case EROFS:
      return "Read-only file system";
    case EACCES:
    case EPERM:
      return "Permission denied";
    case ENOSPC:
    case E2BIG:
      return "no room for more attributes on this file";
    default:
      return std::strerror(-status);
  }
}

ImportSummary RunImport(const std::vector<ImportTarget>& targets, const ContentReader& reader,
                        const ImportOptions& options, const FileReportSink& report,
                        const ProgressSink& progress) {
  const size_t total = targets.size();
  std::vector<std::optional<FileReport>> done(total);
  std::mutex lock;
  std::condition_variable finished;
  size_t finishedCount = 0;
  size_t awaited = 0;  // the file the reporting thread waits for
  std::atomic<size_t> next{0};

  auto work = [&] {
    for (size_t i = next.fetch_add(1); i < total; i = next.fetch_add(1)) {
      FileReport result = ImportOne(targets[i], reader, options);
      bool wanted;
      {
        std::lock_guard<std::mutex> hold(lock);
        done[i] = std::move(result);
        finishedCount++;
        // Compared under the lock that guards awaited: either this thread sees that its file is
        // awaited, or the reporting thread finds the slot filled before it waits.
        wanted = i == awaited;
      }
      // Only the awaited file wakes the reporting thread: the files after
      // it are reported with it, and progress is shown on its own time.
      if (wanted) finished.notify_one();
    }
  };
  // With 8 threads and 3 targets, 3 start; 0 threads becomes 1. The upper bound is at least 1 even
  // without targets, as std::clamp needs it not to be below the lower.
  const size_t threadCount = std::clamp<size_t>(options.threads, 1, std::max<size_t>(total, 1));
  std::vector<std::thread> workers;
  for (size_t i = 0; i < threadCount; i++) workers.emplace_back(work);

  ImportSummary summary;
  for (size_t shown = 0; shown < total; shown++) {
    FileReport current;
    {
      std::unique_lock<std::mutex> hold(lock);
      awaited = shown;
      while (!done[shown]) {
        if (progress) {
          const size_t count = finishedCount;
          // Unlocked so that workers can store results while progress runs; the count was copied
          // first.
          hold.unlock();
          progress(count, total);
          hold.lock();
        }
        // The 100 ms limit keeps progress moving during a long file, and the predicate catches a
        // result stored while the lock was open.
        finished.wait_for(hold, std::chrono::milliseconds(100), [&] { return done[shown].has_value(); });
      }
      current = std::move(*done[shown]);
      done[shown].reset();
    }
    if (current.error.empty()) {
      summary.files++;
    } else {
      summary.failed++;
    }
    summary.attributes += current.written.size();
    report(current);
  }
  for (std::thread& worker : workers) worker.join();
  // The loop may not have shown the full count, or called progress at all.
  if (progress) progress(total, total);
  return summary;
}
