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

#include "platform/storage/BNode.h"

namespace {

FileReport ImportOne(const ImportTarget& target, const ContentReader& reader,
                     const ImportOptions& options) {
  FileReport report;
  report.path = target.path;
  if (!target.error.empty()) {
    report.error = target.error;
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
  for (TypedAttribute& attribute : outcome.attributes) {
    attr_info info;
    if (!options.overwrite && node.GetAttrInfo(attribute.name.c_str(), &info) == B_OK) {
      report.kept.push_back(std::move(attribute));
      continue;
    }
    if (!options.dryRun) {
      const ssize_t count = node.WriteAttr(attribute.name.c_str(), attribute.type, 0,
                                           attribute.bytes.data(), attribute.bytes.size());
      if (count < 0) {
        report.error = "cannot write " + attribute.name + ": " +
                       WriteFailureReason(static_cast<status_t>(count));
        return report;
      }
    }
    report.written.push_back(std::move(attribute));
  }
  return report;
}

}  // namespace

std::string WriteFailureReason(status_t status) {
  if (status >= 0 || status <= B_ERROR) return "unknown error " + std::to_string(status);
  switch (-status) {
    case ENOTSUP:
      return "the file system keeps no extended attributes";
    case EROFS:
      return "read-only file system";
    case EACCES:
    case EPERM:
      return "permission denied";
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
  std::atomic<size_t> next{0};

  auto work = [&] {
    for (size_t i = next.fetch_add(1); i < total; i = next.fetch_add(1)) {
      FileReport result = ImportOne(targets[i], reader, options);
      {
        std::lock_guard<std::mutex> hold(lock);
        done[i] = std::move(result);
        finishedCount++;
      }
      finished.notify_one();
    }
  };
  const size_t threadCount = std::clamp<size_t>(options.threads, 1, std::max<size_t>(total, 1));
  std::vector<std::thread> workers;
  for (size_t i = 0; i < threadCount; i++) workers.emplace_back(work);

  ImportSummary summary;
  for (size_t shown = 0; shown < total; shown++) {
    FileReport current;
    {
      std::unique_lock<std::mutex> hold(lock);
      while (!done[shown]) {
        if (progress) {
          const size_t count = finishedCount;
          hold.unlock();
          progress(count, total);
          hold.lock();
        }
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
  if (progress) progress(total, total);
  return summary;
}
