// tbt-bench: times one headless run of the application over a folder.
//
//   tbt-bench [--collect-only] [--out FILE] FOLDER
//
// Collection is timed from posting the refs message until the main window
// shows; export from pressing "Go!" (every attribute active, the default
// separated-values format, FILE typed into the output-file field) until the
// application's Run() has returned and the file is complete. With
// --collect-only the window is closed instead of exporting.
//
// Prints key=value lines: the sizes, each phase's seconds, its peak resident
// memory and its storage calls. Exit status 1 when a step fails or times out,
// or when the output file does not hold one row per file plus the header.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/HeadlessRun.h"
#include "bench/PeakMemory.h"
#include "bench/StorageCallCount.h"

namespace {

// Long enough for the largest folder on a slow disk; a hang still ends.
constexpr bigtime_t kStepTimeout = 900LL * 1000 * 1000;

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

struct Phase {
  double seconds = 0;
  long peakKiB = 0;
  StorageCallCount calls;
};

void PrintPhase(const char* name, const Phase& phase) {
  std::printf("%s_seconds=%.6f\n", name, phase.seconds);
  std::printf("%s_peak_kib=%ld\n", name, phase.peakKiB);
  std::printf("%s_listings=%llu\n", name, static_cast<unsigned long long>(phase.calls.listings));
  std::printf("%s_reads=%llu\n", name, static_cast<unsigned long long>(phase.calls.reads));
  std::printf("%s_writes=%llu\n", name, static_cast<unsigned long long>(phase.calls.writes));
  std::printf("%s_stats=%llu\n", name, static_cast<unsigned long long>(phase.calls.stats));
  std::printf("%s_opens=%llu\n", name, static_cast<unsigned long long>(phase.calls.opens));
  std::printf("%s_dir_reads=%llu\n", name, static_cast<unsigned long long>(phase.calls.dirReads));
}

// Times one step and takes its peak memory and storage calls.
template <typename Step>
status_t Measure(Phase* phase, Step step) {
  ResetPeakResident();
  StorageCallCount before = StorageCallCount::Now();
  Clock::time_point start = Clock::now();
  status_t status = step();
  phase->seconds = SecondsSince(start);
  phase->peakKiB = PeakResidentKiB();
  phase->calls = StorageCallCount::Now().Since(before);
  return status;
}

int Fail(const char* step, status_t status) {
  std::fprintf(stderr, "tbt-bench: %s failed (status %d)\n", step, static_cast<int>(status));
  return 1;
}

int Usage() {
  std::fprintf(stderr, "usage: tbt-bench [--collect-only] [--out FILE] FOLDER\n");
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  bool collectOnly = false;
  std::string outfile = "tbt-bench-out.txt";
  std::string folder;
  for (int i = 1; i < argc; i++) {
    if (std::strcmp(argv[i], "--collect-only") == 0) {
      collectOnly = true;
    } else if (std::strcmp(argv[i], "--out") == 0 && i + 1 < argc) {
      outfile = argv[++i];
    } else if (argv[i][0] != '-' && folder.empty()) {
      folder = argv[i];
    } else {
      return Usage();
    }
  }
  if (folder.empty()) return Usage();

  // The export of an earlier run would stop this one at the question
  // whether to replace it.
  std::error_code ignored;
  std::filesystem::remove(outfile, ignored);

  HeadlessRun run;
  Phase collection;
  status_t status = Measure(&collection, [&] { return run.OpenWindow({folder}, kStepTimeout); });
  if (status != B_OK) return Fail("collection", status);

  int32 files;
  {
    BAutolock lock(run.App()->sharedStateLock);
    files = run.App()->fileList->CountItems();
  }
  std::printf("files=%d\n", static_cast<int>(files));
  std::printf("catalogue=%zu\n", run.ActiveNames().size());
  PrintPhase("collect", collection);

  if (collectOnly) {
    status = run.CloseWindow(kStepTimeout);
    return status == B_OK ? 0 : Fail("closing the window", status);
  }

  status = run.SetOutfile(outfile, kStepTimeout);
  if (status != B_OK) return Fail("typing the output file", status);
  Phase exporting;
  status = Measure(&exporting, [&] { return run.PressGo(kStepTimeout); });
  if (status != B_OK) return Fail("export", status);
  PrintPhase("export", exporting);

  // Read in pieces, so that the check adds nothing to the run's peak memory.
  std::ifstream written(outfile, std::ios::binary);
  std::vector<char> piece(1 << 16);
  size_t size = 0;
  long lineFeeds = 0;
  while (written.read(piece.data(), static_cast<std::streamsize>(piece.size())) ||
         written.gcount() > 0) {
    const size_t got = static_cast<size_t>(written.gcount());
    size += got;
    lineFeeds += std::count(piece.begin(), piece.begin() + static_cast<long>(got), '\n');
  }
  // Rows are separated by a line feed, with none after the last.
  long rows = size == 0 ? 0 : lineFeeds + 1;
  std::printf("output_bytes=%zu\n", size);
  std::printf("output_rows=%ld\n", rows);
  if (rows != files + 1) {
    std::fprintf(stderr, "tbt-bench: %s holds %ld rows, expected %d\n", outfile.c_str(), rows,
                 static_cast<int>(files) + 1);
    return 1;
  }
  return 0;
}
