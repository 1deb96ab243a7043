#include "tools/ImportCommand.h"

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <set>
#include <string>
#include <utility>

#include "import/ForkedReader.h"
#include "import/ImportRun.h"
#include "import/ImportTargets.h"
#include "import/LibraryReader.h"
#include "import/ProgressLine.h"
#include "platform/support/TypeCodeText.h"
#include "tools/ToolText.h"

namespace {

// Files read at once: reading is mostly waiting for the disk and the
// reader processes, and more threads only crowd a small machine.
constexpr size_t kThreads = 4;

const char kImportUsage[] =
    "usage: tbt-attr import [--dry-run] [--overwrite] [-r|--recursive] PATH...\n";

int UsageError(const std::string& problem) {
  return PrintUsageError("", problem, kImportUsage);
}

// The targets with each file once: a file named twice, or named and also
// met in a folder given, is read and counted the first time only. Targets
// that could not be reached are kept as they are.
std::vector<ImportTarget> EachFileOnce(std::vector<ImportTarget> targets) {
  std::set<std::pair<dev_t, ino_t>> seen;
  std::vector<ImportTarget> once;
  once.reserve(targets.size());
  for (ImportTarget& target : targets) {
    struct stat info;
    const bool known = target.error.empty() && stat(target.path.c_str(), &info) == 0;
    if (known && !seen.emplace(info.st_dev, info.st_ino).second) continue;
    once.push_back(std::move(target));
  }
  return once;
}

// The counts of the files reported so far, for the summary an interrupted
// run prints from its signal handler (lock-free, so safe to read there).
struct RunningCounts {
  std::atomic<size_t> files{0};
  std::atomic<size_t> attributes{0};
  std::atomic<size_t> failed{0};
};
RunningCounts gCounts;
volatile std::sig_atomic_t gDryRun = 0;

// Appends the decimal of value to a buffer (what a signal handler may do).
char* AppendNumber(char* at, size_t value) {
  char digits[24];
  size_t count = 0;
  do {
    digits[count++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value > 0);
  while (count > 0) *at++ = digits[--count];
  return at;
}

char* AppendText(char* at, const char* text) {
  while (*text != '\0') *at++ = *text++;
  return at;
}

// The summary line: how many files and attributes were (or would be)
// written, how many files failed.
std::string SummaryLine(bool dryRun, size_t files, size_t attributes, size_t failed) {
  return std::string(dryRun ? "dry run: would import " : "imported ") +
         CountText(files, "file", "files") + ", " +
         CountText(attributes, "attribute", "attributes") + "; " + std::to_string(failed) +
         " failed";
}

// Whether standard error is a terminal that may show a progress line.
volatile std::sig_atomic_t gProgressTerminal = 0;

// Who prints while Ctrl-C may come: the file reports print whole files'
// lines, and an interruption waits until the file at hand is printed, so
// that the summary never splits a line and counts exactly what was listed.
enum PrintState : int {
  kIdle,
  kPrinting,     // a file's lines are being printed
  kInterrupted,  // asked to end while printing: the report ends the run
  kEnding,       // the signal handler prints the summary and ends the run
};
std::atomic<int> gPrintState{kIdle};
static_assert(std::atomic<int>::is_always_lock_free);

// The summary of the files reported so far, then the end of the process;
// only what a signal handler may call.
[[noreturn]] void EndInterrupted() {
  static const char kClearLine[] = "\r\033[K";
  if (gProgressTerminal) {
    [[maybe_unused]] const ssize_t cleared =
        write(STDERR_FILENO, kClearLine, sizeof kClearLine - 1);
  }
  const size_t files = gCounts.files.load();
  const size_t attributes = gCounts.attributes.load();
  char line[160];
  char* at = AppendText(line, gDryRun ? "interrupted; dry run: would import "
                                      : "interrupted; imported ");
  at = AppendNumber(at, files);
  at = AppendText(at, files == 1 ? " file, " : " files, ");
  at = AppendNumber(at, attributes);
  at = AppendText(at, attributes == 1 ? " attribute; " : " attributes; ");
  at = AppendNumber(at, gCounts.failed.load());
  at = AppendText(at, " failed\n");
  [[maybe_unused]] const ssize_t written =
      write(STDOUT_FILENO, line, static_cast<size_t>(at - line));
  _exit(128 + SIGINT);
}

// Ctrl-C: ends the run with the summary so far, at once when no file is
// being printed, else once that file's lines are out.
void OnInterrupt(int) {
  int state = kIdle;
  if (gPrintState.compare_exchange_strong(state, kEnding)) EndInterrupted();
  if (state == kPrinting) gPrintState.compare_exchange_strong(state, kInterrupted);
}

// Brackets the printing of one file's report (see PrintState).
void BeginPrinting() {
  int state = kIdle;
  if (gPrintState.compare_exchange_strong(state, kPrinting)) return;
  for (;;) pause();  // the handler is ending the run
}

void EndPrinting() {
  int state = kPrinting;
  if (gPrintState.compare_exchange_strong(state, kIdle)) return;
  std::fflush(stdout);
  EndInterrupted();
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
    std::fprintf(stderr, "tbt-attr: %s\n", TerminalText(libraries.InitError()).c_str());
    return kExitFailure;
  }
  const ForkedReader reader(libraries, std::chrono::seconds(60), kThreads);

  gDryRun = options.dryRun ? 1 : 0;
  struct sigaction interrupt {};
  interrupt.sa_handler = OnInterrupt;
  interrupt.sa_flags = SA_RESTART;  // a write the signal meets goes on
  sigemptyset(&interrupt.sa_mask);
  sigaction(SIGINT, &interrupt, nullptr);

  gProgressTerminal = isatty(STDERR_FILENO) == 1 ? 1 : 0;
  ProgressLine progress(stderr, gProgressTerminal != 0);
  const ImportSummary summary = RunImport(
      EachFileOnce(ExpandImportTargets(paths, recursive)), reader, options,
      [&](const FileReport& report) {
        BeginPrinting();
        if (!report.error.empty()) {
          progress.Clear();
          PrintProblem(report.path, report.error);
        }
        if (options.dryRun) {
          // One line each: no byte of a path, a name or a value can break it.
          for (const TypedAttribute& attribute : report.written) {
            std::printf("%s\t%s\t%s\t%s\n", TerminalText(report.path).c_str(),
                        TerminalText(attribute.name).c_str(),
                        TerminalText(TypeCodeText(attribute.type)).c_str(),
                        TerminalText(AttributeValueText(attribute)).c_str());
          }
          std::fflush(stdout);
        }
        (report.error.empty() ? gCounts.files : gCounts.failed)++;
        gCounts.attributes += report.written.size();
        EndPrinting();
      },
      [&](size_t done, size_t total) { progress.Show(done, total); });
  BeginPrinting();  // from here a Ctrl-C waits for the summary below
  progress.Clear();
  std::printf("%s\n", SummaryLine(options.dryRun, summary.files, summary.attributes, summary.failed).c_str());
  return summary.failed == 0 ? 0 : kExitFailure;
}
