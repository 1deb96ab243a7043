// The one-pass export that "Go!" runs against the table and its writer run
// one after the other: the same file, type, printed lines and alerts.
#include <sys/xattr.h>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "export/ExportStream.h"
#include "export/FormatTexts.h"
#include "platform/storage/BNode.h"
#include "tests/export/ExportFixture.h"
#include "tests/export/StringSink.h"

namespace {

// What an export leaves behind.
struct Outcome {
  std::string printed;
  std::vector<std::string> alerts;
  bool written = false;
  std::string bytes;
  std::string type;

  bool operator==(const Outcome&) const = default;
};

void PrintTo(const Outcome& o, std::ostream* out) {
  *out << "printed \"" << o.printed << "\", " << o.alerts.size() << " alerts"
       << (o.alerts.empty() ? "" : " (" + o.alerts[0] + ")") << ", "
       << (o.written ? "file \"" + o.bytes + "\" typed \"" + o.type + "\"" : "no file");
}

enum class Output {
  kNewFile,            // a file that does not exist yet
  kAnInputFile,        // one of the files exported
  kAVanishedEntry,     // the path of an input file removed before the export
  kInAMissingFolder,   // cannot be created
  kDevFull,            // every write fails
  kNoPath,             // no output path at all
};

struct StreamCase {
  const char* label;
  Output output;
  int format;  // SetFormat's code
  bool listFilenames;
  std::vector<std::string> names;
  size_t printedLines;  // the table's own count, so that no case is vacuous
};

void PrintTo(const StreamCase& c, std::ostream* out) { *out << c.label; }

class StreamedExportTest : public ExportTest, public testing::WithParamInterface<StreamCase> {
 protected:
  // Four songs, the second and the last removed after collection.
  void MakeInput() {
    for (int i = 0; i < 4; i++) {
      files_.push_back(MakeFile("song" + std::to_string(i) + ".ogg"));
      SetString(files_.back(), "Artist", "Artist <" + std::to_string(i) + ">");
      SetTyped(files_.back(), "Track", B_INT32_TYPE, std::string("\x07\0\0\0", 4));
    }
    SetString(files_[2], "Album", "Tab\tand \"quote\"");
    UseFiles(files_);
    std::filesystem::remove(files_[1]);
    std::filesystem::remove(files_[3]);
  }

  std::string OutputPath(Output output) const {
    switch (output) {
      case Output::kNewFile: return dir_ + "/table.out";
      case Output::kAnInputFile: return files_[2];
      case Output::kAVanishedEntry: return files_[3];
      case Output::kInAMissingFolder: return dir_ + "/missing/table.out";
      case Output::kDevFull: return "/dev/full";
      case Output::kNoPath: return "";
    }
    return "";
  }

  // Puts the output back as it was before any export.
  void ResetOutput(const std::string& path) {
    if (path == files_[2]) {
      removexattr(path.c_str(), "user.haiku.BEOS:TYPE");
    } else if (path != "/dev/full" && !path.empty()) {
      std::filesystem::remove(path);
    }
  }

  Outcome Run(const std::string& path, bool streamed) {
    ResetOutput(path);
    Outcome outcome;
    testing::internal::CaptureStdout();
    std::vector<AlertState> alerts;
    if (streamed) {
      alerts = StreamOutfile();
    } else {
      FillTable();
      alerts = WriteOutfile();
    }
    outcome.printed = testing::internal::GetCapturedStdout();
    for (const AlertState& alert : alerts) outcome.alerts.push_back(alert.title);
    if (path != "/dev/full" && !path.empty() && std::filesystem::exists(path)) {
      outcome.written = true;
      outcome.bytes = ReadWholeFile(path);
      char type[64] = {};
      BNode(path.c_str()).ReadAttr("BEOS:TYPE", 0, 0, type, sizeof type - 1);
      outcome.type = type;
    }
    return outcome;
  }

  std::vector<std::string> files_;
};

TEST_P(StreamedExportTest, LeavesWhatTheTableAndItsWriterLeave) {
  const StreamCase& c = GetParam();
  MakeInput();
  Choose(c.names);
  const std::string path = OutputPath(c.output);
  if (path.empty()) {
    app_->outfilePath.Unset();
  } else {
    SetOutfile(path);
  }
  app_->SetFormat(c.format);  // the HTML title is the path
  app_->listFilenames = c.listFilenames;

  const Outcome table = Run(path, false);
  const Outcome streamed = Run(path, true);

  EXPECT_EQ(streamed, table);
  std::string lines;
  for (size_t i = 0; i < c.printedLines; i++) lines += "Entry does not exist.\n";
  EXPECT_EQ(table.printed, lines);
}

const std::vector<std::string> kNames = {"Artist", "Track", "Album", "Absent"};

INSTANTIATE_TEST_SUITE_P(
    Cases, StreamedExportTest,
    testing::Values(
        StreamCase{"SeparatedValues", Output::kNewFile, 1, true, kNames, 8},
        StreamCase{"WithoutFileNames", Output::kNewFile, 1, false, kNames, 8},
        StreamCase{"NoChosenName", Output::kNewFile, 1, true, {}, 0},
        StreamCase{"NoChosenNameNorFileNames", Output::kNewFile, 1, false, {}, 0},
        StreamCase{"HtmlTable", Output::kNewFile, 2, true, kNames, 8},
        StreamCase{"OutputIsAnInputFile", Output::kAnInputFile, 1, true, kNames, 8},
        StreamCase{"OutputTakesAVanishedEntrysPlace", Output::kAVanishedEntry, 1, true,
                   {"Artist"}, 2},
        StreamCase{"OutputCannotBeCreated", Output::kInAMissingFolder, 1, true, kNames, 8},
        StreamCase{"EveryWriteFails", Output::kDevFull, 2, true, kNames, 8},
        StreamCase{"NoOutputPath", Output::kNoPath, 1, true, kNames, 8}),
    [](const testing::TestParamInfo<StreamCase>& info) { return info.param.label; });

// Batches follow one another in order, each told once done (and the start
// told when there are several); an entry counted as gone although it could
// be read keeps its row and is counted with the vanished ones.
TEST_F(ExportTest, FileListStreamsInBatchesAndCountsGoneEntries) {
  std::vector<std::string> files;
  for (int i = 0; i < 5; i++) {
    files.push_back(MakeFile("f" + std::to_string(i)));
    SetString(files.back(), "Title", "t" + std::to_string(i));
  }
  UseFiles(files);
  std::filesystem::remove(files[4]);
  const std::unique_ptr<RowFormat> format =
      NewTableRowFormat(SeparatedValuesTexts(), true);

  FileListOptions options;
  options.batchFiles = 2;
  std::vector<std::pair<size_t, size_t>> told;
  StringSink sink;
  options.progress = [&](size_t done, size_t all) { told.emplace_back(done, all); };
  options.gone = [](size_t index) { return index == 1; };
  OutfileBuffer out(&sink);

  EXPECT_EQ(StreamFileList(*app_->fileList, {"Title"}, *format, out, options), 2u);

  EXPECT_EQ(sink.text, "File\tTitle\nf0\tt0\nf1\tt1\nf2\tt2\nf3\tt3\nf4\t ");
  const std::vector<std::pair<size_t, size_t>> expected = {{0, 5}, {2, 5}, {4, 5}, {5, 5}};
  EXPECT_EQ(told, expected);
}

// A wide table is taken in batches of so many cells, not of so many files:
// rows leave while later ones are still unread, as they do for a narrow one.
TEST_F(ExportTest, WideTableBatchesAreBoundedByCells) {
  const size_t columns = 2000;
  const size_t batch = kStreamBatchCells / columns;
  std::vector<std::string> names;
  for (size_t t = 0; t < columns; t++) names.push_back("Name" + std::to_string(t));
  std::vector<std::string> files;
  for (size_t i = 0; i < 2 * batch + 1; i++) files.push_back(MakeFile("f" + std::to_string(i)));
  SetString(files[0], "Name7", "seven");
  UseFiles(files);
  const std::unique_ptr<RowFormat> format = NewTableRowFormat(SeparatedValuesTexts(), true);

  FileListOptions options;
  StringSink sink;
  std::vector<size_t> done;
  std::vector<size_t> written;
  options.progress = [&](size_t filesDone, size_t) {
    done.push_back(filesDone);
    written.push_back(sink.text.size());
  };
  OutfileBuffer out(&sink);
  StreamFileList(*app_->fileList, names, *format, out, options);

  const std::vector<size_t> expected = {0, batch, 2 * batch, 2 * batch + 1};
  EXPECT_EQ(done, expected);
  ASSERT_EQ(written.size(), expected.size());
  EXPECT_GT(written[1], 0u) << "nothing was written before the last batch";
  EXPECT_LT(written[1], sink.text.size());
  EXPECT_NE(sink.text.find("\nf0\t \t \t \t \t \t \t \tseven\t \t"), std::string::npos);
}

struct BatchCase {
  size_t columns;
  size_t mostFiles;
  size_t files;
};

// However wide the table, a batch stays within its cells and takes a file.
TEST(BatchFilesFor, StaysWithinTheCellsAndTheFiles) {
  const BatchCase cases[] = {
      {0, kStreamBatchFiles, kStreamBatchFiles},
      {10, kStreamBatchFiles, kStreamBatchFiles},
      {10000, kStreamBatchFiles, kStreamBatchCells / 10000},
      {kStreamBatchCells * 4, kStreamBatchFiles, 1},
      {10, 2, 2},
      {10, 0, 1},
  };
  for (const BatchCase& c : cases) {
    EXPECT_EQ(BatchFilesFor(c.columns, c.mostFiles), c.files)
        << c.columns << " columns, at most " << c.mostFiles << " files";
  }
}

}  // namespace
