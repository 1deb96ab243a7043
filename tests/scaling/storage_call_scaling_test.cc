// How the storage calls of collection and export grow with the number of
// files: a whole run through the application's loop and the window (refs
// message, five of nine attributes left active, "Go!"), counted by the
// storage layer, at two folder sizes. Per file, collection may open, stamp
// and list the file once and read each of its attributes once, keeping the
// values; export may stamp the unchanged file once and reads none of its
// values again. A listing per chosen attribute, a second read of a value,
// or an export that opens the files, breaks these bounds at once.
#include <fcntl.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "bench/HeadlessRun.h"
#include "bench/StorageCallCount.h"
#include "tests/support/ChangeTimes.h"
#include "tests/support/RawXattr.h"
#include "tests/support/TempFolder.h"

namespace {

namespace fs = std::filesystem;

constexpr bigtime_t kStepTimeout = 10 * 1000 * 1000;

// Attributes per file: eight typed ones and one plain xattr.
constexpr uint64_t kTypedPerFile = 8;
constexpr uint64_t kXattrsPerFile = kTypedPerFile + 1;
const std::vector<std::string> kDeactivated = {"Scale:Year", "Scale:Liked", "BEOS:TYPE",
                                               "user.xdg.comment"};
constexpr uint64_t kActive = kXattrsPerFile - 4;  // A
// Calls a run makes whatever the number of files: the folder itself, the
// output file and its type, a file-system query per reading thread.
constexpr uint64_t kFixedCalls = 16;

// A typed attribute in the file system's layout: its type code in host
// order, then the bytes.
template <typename T>
void SetTyped(const std::string& path, const std::string& name, const char (&code)[5],
              const T& bytes) {
  uint32_t type = (uint32_t(uint8_t(code[0])) << 24) | (uint32_t(uint8_t(code[1])) << 16) |
                  (uint32_t(uint8_t(code[2])) << 8) | uint32_t(uint8_t(code[3]));
  std::string value(reinterpret_cast<const char*>(&type), sizeof type);
  value.append(reinterpret_cast<const char*>(&bytes), sizeof bytes);
  SetRawXattr(path, "user.haiku." + name, value);
}

void SetText(const std::string& path, const std::string& name, const char (&code)[5],
             const std::string& text) {
  uint32_t type = (uint32_t(uint8_t(code[0])) << 24) | (uint32_t(uint8_t(code[1])) << 16) |
                  (uint32_t(uint8_t(code[2])) << 8) | uint32_t(uint8_t(code[3]));
  std::string value(reinterpret_cast<const char*>(&type), sizeof type);
  value += text;
  value += '\0';
  SetRawXattr(path, "user.haiku." + name, value);
}

// A folder of `files` files with nine attributes each, except that every
// fourth file lacks "Scale:Rating" (a chosen attribute that is missing),
// in a temporary folder.
class ScaleFolder {
 public:
  explicit ScaleFolder(int files) {
    fRoot = fTemp.Path();
    fFolder = fRoot + "/files";
    fs::create_directory(fFolder);
    std::vector<std::string> paths;
    for (int i = 0; i < files; i++) {
      std::string path = fFolder + "/song-" + std::to_string(i);
      paths.push_back(path);
      std::ofstream(path) << "x";
      SetText(path, "Scale:Title", "CSTR", "Title " + std::to_string(i));
      SetTyped(path, "Scale:Track", "LONG", int32_t(i + 1));
      SetTyped(path, "Scale:Year", "ULNG", uint32_t(1990 + i));
      SetTyped(path, "Scale:Length", "LLNG", int64_t(i) * 1000);
      SetTyped(path, "Scale:Gain", "DBLE", double(i) / 4);
      if (i % 4 != 0) SetTyped(path, "Scale:Rating", "FLOT", float(i % 5));
      SetTyped(path, "Scale:Liked", "BOOL", uint8_t(i % 2));
      SetText(path, "BEOS:TYPE", "MIME", "audio/x-vorbis");
      SetRawXattr(path, "user.xdg.comment", "plain " + std::to_string(i));
    }
    WaitPastChangeTimes(paths);
  }
  const std::string& Folder() const { return fFolder; }
  std::string Outfile() const { return fRoot + "/table.txt"; }

 private:
  TempFolder fTemp{"tbt-scaling"};
  std::string fRoot;
  std::string fFolder;
};

struct RunCalls {
  uint64_t files = 0;
  StorageCallCount collection;
  StorageCallCount exporting;
  std::vector<std::string> header;  // the output's first row
  uint64_t rows = 0;                // rows in the output, the header included
};

std::vector<std::string> SplitTabs(const std::string& line) {
  std::vector<std::string> fields;
  size_t start = 0;
  for (size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1)
    fields.push_back(line.substr(start, tab - start));
  fields.push_back(line.substr(start));
  return fields;
}

// A whole run over a folder of `files` files, as a user makes it.
RunCalls CountRun(int files) {
  RunCalls calls;
  calls.files = files;
  ScaleFolder folder(files);
  HeadlessRun run;

  StorageCallCount before = StorageCallCount::Now();
  EXPECT_EQ(B_OK, run.OpenWindow({folder.Folder()}, kStepTimeout));
  calls.collection = StorageCallCount::Now().Since(before);

  EXPECT_EQ(kXattrsPerFile, run.ActiveNames().size());
  EXPECT_EQ(B_OK, run.Deactivate(kDeactivated, kStepTimeout));
  EXPECT_EQ(kActive, run.ActiveNames().size());
  EXPECT_EQ(B_OK, run.SetOutfile(folder.Outfile(), kStepTimeout));

  before = StorageCallCount::Now();
  EXPECT_EQ(B_OK, run.PressGo(kStepTimeout));
  calls.exporting = StorageCallCount::Now().Since(before);

  std::ifstream out(folder.Outfile());
  std::string line;
  if (std::getline(out, line)) {
    calls.header = SplitTabs(line);
    calls.rows = 1;
    while (std::getline(out, line)) calls.rows++;
  }
  return calls;
}

// The two runs every test looks at, made by the first test that asks (each
// test runs in a process of its own under ctest).
const std::vector<RunCalls>& Runs() {
  static const std::vector<RunCalls>* runs = [] {
    auto* made = new std::vector<RunCalls>();
    for (int files : {20, 40}) made->push_back(CountRun(files));
    return made;
  }();
  return *runs;
}

int64_t Grown(uint64_t small, uint64_t large) {
  return static_cast<int64_t>(large) - static_cast<int64_t>(small);
}

TEST(StorageCallScalingTest, RunsExportEveryFileWithTheChosenColumns) {
  for (const RunCalls& run : Runs()) {
    SCOPED_TRACE(run.files);
    EXPECT_EQ(run.files + 1, run.rows);
    ASSERT_EQ(kActive + 1, run.header.size());
    EXPECT_EQ("File", run.header[0]);
  }
}

// Open, stamp, list: the calls of a file beside the reads of its values.
constexpr uint64_t kCollectionCallsPerFile = 3;

TEST(StorageCallScalingTest, CollectionListsEachFileOnceAndReadsEachValueOnce) {
  for (const RunCalls& run : Runs()) {
    SCOPED_TRACE(run.files);
    const uint64_t n = run.files;
    EXPECT_LE(run.collection.listings, n);
    EXPECT_LE(run.collection.reads, n * kXattrsPerFile);
    EXPECT_EQ(0u, run.collection.writes);
    EXPECT_LE(run.collection.Total(),
              n * (kCollectionCallsPerFile + kXattrsPerFile) + kFixedCalls);
  }
}

TEST(StorageCallScalingTest, ExportOfUnchangedFilesStampsEachAndReadsNothingAgain) {
  for (const RunCalls& run : Runs()) {
    SCOPED_TRACE(run.files);
    const uint64_t n = run.files;
    EXPECT_EQ(0u, run.exporting.listings);
    EXPECT_LE(run.exporting.reads, kFixedCalls);
    EXPECT_LE(run.exporting.opens, kFixedCalls);
    EXPECT_LE(run.exporting.Total(), n + kFixedCalls);
    // One read per value in the whole run.
    EXPECT_LE(run.collection.reads + run.exporting.reads, n * kXattrsPerFile + kFixedCalls);
  }
}

TEST(StorageCallScalingTest, CallsGrowLinearlyWithTheFiles) {
  // The calls the extra files cost, free of what every run costs anyway.
  const RunCalls& small = Runs()[0];
  const RunCalls& large = Runs()[1];
  const uint64_t extra = large.files - small.files;
  EXPECT_LE(Grown(small.collection.Total(), large.collection.Total()),
            static_cast<int64_t>(extra * (kCollectionCallsPerFile + kXattrsPerFile)));
  EXPECT_LE(Grown(small.exporting.Total(), large.exporting.Total()),
            static_cast<int64_t>(extra));
  EXPECT_EQ(Grown(small.exporting.reads, large.exporting.reads), 0);
}

}  // namespace
