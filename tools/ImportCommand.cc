#include "tools/ImportCommand.h"

#include <chrono>
#include <cstdio>
#include <string>
#include <unistd.h>

#include "import/ForkedReader.h"
#include "import/ImportRun.h"
#include "import/ImportTargets.h"
#include "import/LibraryReader.h"
#include "import/ProgressLine.h"

namespace {

constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;
// Files read at once: reading is mostly waiting for the disk and the
// reader processes, and more threads only crowd a small machine.
constexpr size_t kThreads = 4;

const char kImportUsage[] =
    "usage: tbt-attr import [--dry-run] [--overwrite] [-r|--recursive] PATH...\n";

int UsageError(const std::string& problem) {
  std::fprintf(stderr, "tbt-attr: %s\n%s", problem.c_str(), kImportUsage);
  return kExitUsage;
}

}  // namespace

int RunImportCommand(const std::vector<std::string_view>& args) {
  ImportOptions options;
  options.threads = kThreads;
  bool recursive = false;
  std::vector<std::string> paths;
  bool optionsEnded = false;
  for (std::string_view arg : args) {
    if (!optionsEnded && arg.substr(0, 1) == "-") {
      if (arg == "--") {
        optionsEnded = true;
      } else if (arg == "--dry-run") {
        options.dryRun = true;
      } else if (arg == "--overwrite") {
        options.overwrite = true;
      } else if (arg == "-h" || arg == "--help") {
        std::fputs(kImportUsage, stdout);
        return 0;
      } else if (arg == "-r" || arg == "--recursive") {
        recursive = true;
      } else {
        return UsageError("unknown option for import: " + std::string(arg));
      }
      continue;
    }
    if (arg.empty()) return UsageError("empty PATH");
    paths.emplace_back(arg);
  }
  if (paths.empty()) return UsageError("import takes at least one PATH");

  // The libraries are set up once, before any reader process starts, so
  // every process shares what they loaded.
  const LibraryReader libraries;
  if (!libraries.InitError().empty()) {
    std::fprintf(stderr, "tbt-attr: %s\n", libraries.InitError().c_str());
    return kExitFailure;
  }
  const ForkedReader reader(libraries, std::chrono::seconds(60), kThreads);

  ProgressLine progress(stderr, isatty(STDERR_FILENO) == 1);
  const ImportSummary summary = RunImport(
      ExpandImportTargets(paths, recursive), reader, options,
      [&](const FileReport& report) {
        if (!report.error.empty()) {
          progress.Clear();
          std::fprintf(stderr, "tbt-attr: %s: %s\n", report.path.c_str(), report.error.c_str());
        }
        if (!options.dryRun) return;
        for (const TypedAttribute& attribute : report.written) {
          std::printf("%s\t%s\t%s\t%s\n", report.path.c_str(), attribute.name.c_str(),
                      TypeCodeName(attribute.type).c_str(), AttributeValueText(attribute).c_str());
        }
      },
      [&](size_t done, size_t total) { progress.Show(done, total); });
  progress.Clear();
  std::printf("%s %zu files, %zu attributes; %zu failed\n",
              options.dryRun ? "dry run: would import" : "imported", summary.files,
              summary.attributes, summary.failed);
  return summary.failed == 0 ? 0 : kExitFailure;
}
