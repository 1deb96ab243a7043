// tbt-attr export as a real process: the same bytes as the window's export
// for the same files and choices, the recursive walk, the chosen order, the
// output's type attribute, and its errors.
#include <signal.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "export/ExportStream.h"
#include "export/FormatTexts.h"
#include "export/InputWalk.h"
#include "platform/app/BMessage.h"
#include "platform/storage/StorageCounters.h"
#include "platform/storage/BNode.h"
#include "platform/support/TypeConstants.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/WaitUntil.h"
#include "tests/export/BytesOf.h"
#include "tests/export/ExportFixture.h"
#include "tests/export/StringSink.h"

namespace {

void WriteWholeFile(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

struct ToolRun {
  int status = -1;
  std::string out;
  std::string err;
};

class ExportCommandTest : public ExportTest {
 protected:
  void SetUp() override {
    ExportTest::SetUp();
    allTypesList->MakeEmpty();
    input_ = dir_ + "/in";
    std::filesystem::create_directory(input_);
  }

  ToolRun RunExport(const std::vector<std::string>& args) {
    const std::string out = runtimeDir_ + "/stdout";
    const std::string err = runtimeDir_ + "/stderr";
    std::filesystem::remove(out);
    std::filesystem::remove(err);
    std::vector<std::string> argv = {TBT_ATTR_PATH, "export"};
    argv.insert(argv.end(), args.begin(), args.end());
    ToolRun run;
    {
      ChildProcess child(argv, {}, out, err);
      run.status = child.Wait(std::chrono::seconds(30)).value_or(-1);
    }
    run.out = ReadWholeFile(out);
    run.err = ReadWholeFile(err);
    return run;
  }

  std::string In(const std::string& name) { return MakeFile("in/" + name); }

  // Files with every type code, missing values, hostile names and values,
  // plain xattrs (text and binary), a folder, a link and a FIFO.
  void MakeFixtureFolder() {
    const std::string song = In("song.flac");
    SetTyped(song, "Byte", B_INT8_TYPE, BytesOf<int8>(-128));
    SetTyped(song, "UByte", B_UINT8_TYPE, BytesOf<uint8>(200));
    SetTyped(song, "Short", B_INT16_TYPE, BytesOf<int16>(-32768));
    SetTyped(song, "UShort", B_UINT16_TYPE, BytesOf<uint16>(65535));
    SetTyped(song, "Long", B_INT32_TYPE, BytesOf<int32>(-7));
    SetTyped(song, "ULong", B_UINT32_TYPE, BytesOf<uint32>(4294967295u));
    SetTyped(song, "LLong", B_INT64_TYPE, BytesOf<int64>(-9223372036854775807LL - 1));
    SetTyped(song, "ULLong", B_UINT64_TYPE, BytesOf<uint64>(18446744073709551615ULL));
    SetTyped(song, "Bool", B_BOOL_TYPE, std::string(1, '\2'));
    SetTyped(song, "Float", B_FLOAT_TYPE, BytesOf(0.1f));
    SetTyped(song, "Double", B_DOUBLE_TYPE, BytesOf(123456789.125));
    SetString(song, "Title", "say \"hi\"\t<script>&nbsp;");
    SetTyped(song, "Mime", B_MIME_TYPE, std::string("audio/flac\0", 11));
    SetTyped(song, "Cover", B_RAW_TYPE, "\x89PNG");
    SetTyped(song, "Odd", FourCharCode("ABCD"), std::string("odd\0tail", 8));
    SetPlainXattr(song, "user.xdg.comment", "plain;text\n");
    SetPlainXattr(song, "user.blob", std::string("\0\x01\xFF", 3));

    const std::string hostile = In("tab\there \"q\" <b>&amp;");
    SetString(hostile, "Title", "&nbsp;");
    SetString(hostile, "Note \"<i>\";", "line\nbreak");
    SetString(In("line\nbreak"), "Title", "");
    In("bare");
    std::filesystem::create_directory(input_ + "/folder");
    SetString(input_ + "/folder", "Title", "a folder");
    std::filesystem::create_symlink("song.flac", input_ + "/link");
    ASSERT_EQ(mkfifo((input_ + "/fifo").c_str(), 0600), 0);
  }

  std::string input_;
};

// One way to choose the export, the same in the window and on the command
// line.
struct Choice {
  const char* label;
  bool html;
  bool listNames;
  std::vector<std::string> names;  // empty: every name found, in the window's order
  const char* separator;           // null: the format's own
  const char* emptyText;
};

// Test names, and the case shown when one fails: its label, not its bytes.
void PrintTo(const Choice& c, std::ostream* out) { *out << c.label; }

class SameAsWindowTest : public ExportCommandTest, public testing::WithParamInterface<Choice> {
 protected:
  // The window's export of the folder: collection, then Go's steps.
  std::string WindowExport(const Choice& c, const std::string& outfile) {
    BMessage refs(B_REFS_RECEIVED);
    entry_ref folder(input_);
    refs.AddRef("refs", &folder);
    app_->CreateFileList(entry_ref(), &refs);
    app_->CreateAllTypesList();
    if (c.names.empty()) {
      for (int32 i = 0; i < allTypesList->CountItems(); i++) {
        Choose({static_cast<BString*>(allTypesList->ItemAt(i))->String()});
      }
    } else {
      Choose(c.names);
    }
    SetOutfile(outfile);
    if (c.html) app_->SetFormat(2);
    if (c.separator != nullptr) app_->sepChars = c.separator;
    if (c.emptyText != nullptr) app_->emptyChars = c.emptyText;
    app_->listFilenames = c.listNames;
    FillTable();
    EXPECT_TRUE(WriteOutfile().empty());
    return ReadWholeFile(outfile);
  }

  std::vector<std::string> CommandArguments(const Choice& c, const std::string& outfile) {
    std::vector<std::string> args;
    if (c.html) args.push_back("--html");
    if (!c.listNames) args.push_back("--no-names");
    for (const std::string& name : c.names) args.insert(args.end(), {"-a", name});
    if (c.separator != nullptr) args.insert(args.end(), {"--sep", c.separator});
    if (c.emptyText != nullptr) args.insert(args.end(), {"--empty", c.emptyText});
    args.insert(args.end(), {"-o", outfile, input_});
    return args;
  }
};

TEST_P(SameAsWindowTest, WritesTheWindowsBytes) {
  const Choice& c = GetParam();
  MakeFixtureFolder();
  const std::string outfile = dir_ + "/out";
  const std::string window = WindowExport(c, outfile);
  std::filesystem::remove(outfile);

  const ToolRun run = RunExport(CommandArguments(c, outfile));

  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out, "");
  // The command line's table ends with a line feed; the window's does not.
  EXPECT_EQ(ReadWholeFile(outfile), window + "\n");
  EXPECT_GT(window.size(), 100u);
}

INSTANTIATE_TEST_SUITE_P(
    Choices, SameAsWindowTest,
    testing::Values(
        Choice{"TsvEveryName", false, true, {}, nullptr, nullptr},
        Choice{"TsvWithoutNames", false, false, {}, nullptr, nullptr},
        Choice{"TsvChosenOrder", false, true, {"ULLong", "Title", "Absent", "user.blob"},
               nullptr, nullptr},
        Choice{"TsvTypedSeparatorAndEmptyText", false, true, {}, ";", "a;b"},
        Choice{"HtmlEveryName", true, true, {}, nullptr, nullptr},
        Choice{"HtmlChosenWithoutNames", true, false, {"Title", "Note \"<i>\";"}, nullptr,
               nullptr}),
    [](const testing::TestParamInfo<Choice>& info) { return info.param.label; });

TEST_F(ExportCommandTest, WritesToStandardOutputWithoutATypeAttribute) {
  SetString(In("a"), "Title", "one");
  const ToolRun run = RunExport({"-a", "Title", input_});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "File\tTitle\na\tone\n");
}

// --bom puts the UTF-8 byte-order mark before the separated text, once.
TEST_F(ExportCommandTest, ByteOrderMarkComesBeforeTheSeparatedText) {
  SetString(In("a"), "Title", "Größe");
  const std::vector<std::pair<std::string, std::string>> formats = {
      {"--tsv", "File\tTitle\na\tGröße\n"}, {"--csv", "File,Title\r\na,Größe\r\n"}};
  for (const auto& [option, table] : formats) {
    const ToolRun run = RunExport({option, "--bom", "-a", "Title", input_});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "\xEF\xBB\xBF" + table) << option;
  }
}

// Each format types a named output file as its kind of text.
TEST_F(ExportCommandTest, NamedOutputIsTypedByItsFormat) {
  SetString(In("a"), "Title", "one");
  const std::vector<std::pair<std::string, std::string>> formats = {
      {"--tsv", "text/plain"}, {"--csv", "text/csv"}, {"--html", "text/html"},
      {"--json", "application/json"},
      {"--xlsx", "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet"},
      {"--ods", "application/vnd.oasis.opendocument.spreadsheet"}};
  for (const auto& [option, type] : formats) {
    const std::string outfile = dir_ + "/out" + option;
    ASSERT_EQ(RunExport({option, "-o", outfile, input_}).status, 0) << option;
    BNode node(outfile.c_str());
    attr_info info{};
    ASSERT_EQ(node.GetAttrInfo("BEOS:TYPE", &info), B_OK) << option;
    std::string bytes(static_cast<size_t>(info.size), '\0');
    node.ReadAttr("BEOS:TYPE", 0, 0, bytes.data(), bytes.size());
    EXPECT_EQ(info.type, B_STRING_TYPE);
    EXPECT_EQ(bytes, type + '\0') << option;
  }
}

// The whole tree, each folder before its contents, shown by its path below
// the folder given; links to folders are rows, never followed.
TEST_F(ExportCommandTest, RecursiveWalksTheTreeInOrder) {
  std::filesystem::create_directories(input_ + "/b-sub/deeper");
  SetString(In("a"), "Title", "top");
  SetString(In("b-sub/deeper/x"), "Title", "deep");
  SetString(In("b-sub/y"), "Title", "middle");
  In("c");
  std::filesystem::create_directory_symlink("b-sub", input_ + "/d-link");
  const std::string single = In("single");
  SetString(single, "Title", "alone");

  const ToolRun tree = RunExport({"--recursive", "-a", "Title", input_ + "/", single});
  EXPECT_EQ(tree.status, 0) << tree.err;
  EXPECT_EQ(tree.out,
            "File\tTitle\n"
            "a\ttop\n"
            "b-sub/deeper/x\tdeep\n"
            "b-sub/y\tmiddle\n"
            "c\t \n"
            "single\talone\n"
            "single\talone\n");

  const ToolRun level = RunExport({"-a", "Title", input_});
  EXPECT_EQ(level.out, "File\tTitle\na\ttop\nb-sub\t \nc\t \nd-link\t \nsingle\talone\n");
}

// An output file inside the folder being exported is no row of its own, also
// when named another way; a file of the same name elsewhere still is.
TEST_F(ExportCommandTest, OutputInsideTheFolderIsLeftOut) {
  SetString(In("a"), "Title", "one");
  std::filesystem::create_directory(input_ + "/sub");
  In("sub/out.tsv");
  const ToolRun run = RunExport({"-r", "-a", "Title", "-o", dir_ + "/in/../in/out.tsv", input_});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(ReadWholeFile(input_ + "/out.tsv"), "File\tTitle\na\tone\nsub/out.tsv\t \n");
}

// A separator that a reader can still split by is taken: a quote in TSV,
// where fields are quoted by their contents.
TEST_F(ExportCommandTest, TsvTakesAQuoteInItsSeparator) {
  SetString(In("a"), "Title", "one");
  const ToolRun run = RunExport({"--sep", "\"", "-a", "Title", input_});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "File\"Title\na\"one\n");
}

// "-o /dev/stdout" is standard output, also on a pipe, which opening the
// name would refuse.
TEST_F(ExportCommandTest, DevStdoutIsStandardOutput) {
  SetString(In("a"), "Title", "one");
  std::string out;
  const int status =
      ChildProcess::Run({TBT_ATTR_PATH, "export", "-a", "Title", "-o", "/dev/stdout", input_}, {},
                        &out, std::chrono::seconds(30));
  EXPECT_EQ(status, 0);
  EXPECT_EQ(out, "File\tTitle\na\tone\n");
}

// The output file is no row of its own table by any of its names: a link
// or a second name elsewhere, or the new file that is to replace it. (A
// second name gets a file of its own: the one it shared stays as it was.)
struct OutputName {
  const char* label;
  // Makes the output's name for the file at in/out.tsv (made or not);
  // returns the name to give -o.
  std::function<std::string(const std::string& dir, const std::string& target)> name;
};

void PrintTo(const OutputName& c, std::ostream* out) { *out << c.label; }

class OutputNameTest : public ExportCommandTest, public testing::WithParamInterface<OutputName> {};

TEST_P(OutputNameTest, OutputInsideTheFolderIsNoRowByAnyName) {
  SetString(In("a"), "Title", "one");
  const std::string output = GetParam().name(dir_, input_ + "/out.tsv");
  const ToolRun run = RunExport({"-a", "Title", "-o", output, input_});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(ReadWholeFile(output), "File\tTitle\na\tone\n");
}

INSTANTIATE_TEST_SUITE_P(
    Names, OutputNameTest,
    testing::Values(
        OutputName{"NewFile", [](const std::string&, const std::string& target) { return target; }},
        OutputName{"ExistingFile",
                   [](const std::string&, const std::string& target) {
                     WriteWholeFile(target, "last week");
                     return target;
                   }},
        OutputName{"LinkElsewhere",
                   [](const std::string& dir, const std::string& target) {
                     WriteWholeFile(target, "last week");
                     std::filesystem::create_symlink(target, dir + "/link");
                     return dir + "/link";
                   }},
        OutputName{"SecondNameElsewhere",
                   [](const std::string& dir, const std::string& target) {
                     WriteWholeFile(target, "last week");
                     std::filesystem::create_hard_link(target, dir + "/second-name");
                     return dir + "/second-name";
                   }}),
    [](const testing::TestParamInfo<OutputName>& info) { return std::string(info.param.label); });

// An output that is one of the files given, by any name, is refused before
// anything is written: the file keeps its bytes and attributes.
TEST_F(ExportCommandTest, OutputThatIsAGivenFileIsRefused) {
  const std::string given = In("a");
  WriteWholeFile(given, "my notes");
  SetString(given, "Title", "one");
  std::filesystem::create_symlink(given, dir_ + "/link");
  std::filesystem::create_hard_link(given, dir_ + "/second-name");
  for (const std::string& output :
       {given, input_ + "/./a", dir_ + "/link", dir_ + "/second-name"}) {
    const ToolRun run = RunExport({"-o", output, input_ + "/../in/a", In("b")});
    EXPECT_EQ(run.status, 1) << output;
    EXPECT_NE(run.err.find("tbt-attr: " + output + ": the output is one of the files to export"),
              std::string::npos)
        << run.err;
    EXPECT_EQ(ReadWholeFile(given), "my notes") << output;
    char title[16] = {};
    EXPECT_EQ(BNode(given.c_str()).ReadAttr("Title", B_STRING_TYPE, 0, title, sizeof title), 4);
  }
  EXPECT_EQ(LeavesOf(input_), (std::vector<std::string>{"a", "b"}));
}

// The table replaces the file a link leads to, keeping its permissions and
// its attributes; the link stays a link.
TEST_F(ExportCommandTest, ReplacedFileKeepsItsPermissionsAndAttributes) {
  SetString(In("a"), "Title", "one");
  const std::string target = dir_ + "/out.tsv";
  WriteWholeFile(target, "last week");
  SetPlainXattr(target, "user.xdg.comment", "my table");
  ASSERT_EQ(chmod(target.c_str(), 0640), 0);
  std::filesystem::create_symlink("out.tsv", dir_ + "/link");

  const ToolRun run = RunExport({"-a", "Title", "-o", dir_ + "/link", input_});

  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(std::filesystem::is_symlink(dir_ + "/link"));
  EXPECT_EQ(ReadWholeFile(target), "File\tTitle\na\tone\n");
  struct stat info;
  ASSERT_EQ(stat(target.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0640u);
  char comment[16] = {};
  EXPECT_EQ(lgetxattr(target.c_str(), "user.xdg.comment", comment, sizeof comment), 8);
  EXPECT_EQ(std::string(comment), "my table");
  EXPECT_EQ(LeavesOf(dir_), (std::vector<std::string>{"in", "link", "out.tsv"}));
}

// An export interrupted while it writes leaves the previous file whole:
// SIGINT and SIGTERM also remove the unfinished new file, and SIGKILL,
// which nothing can catch, still leaves the previous file as it was.
struct Interruption {
  const char* label;
  int signal;
  bool newFileRemoved;
};

void PrintTo(const Interruption& c, std::ostream* out) { *out << c.label; }

class InterruptedExportTest : public ExportCommandTest,
                              public testing::WithParamInterface<Interruption> {};

TEST_P(InterruptedExportTest, LeavesThePreviousFileWhole) {
  const Interruption& c = GetParam();
  SetString(In("a"), "Title", "one");
  const std::string target = dir_ + "/out.tsv";
  WriteWholeFile(target, "last week's table");
  ASSERT_EQ(chmod(target.c_str(), 0640), 0);
  // Each FIFO given is reported on standard error once the output file is
  // being made; nobody reads that until the signal, so the export waits
  // there, its new file unfinished.
  std::filesystem::create_directory(dir_ + "/fifos");
  std::vector<std::string> argv = {TBT_ATTR_PATH, "export", "-a", "Title", "-o", target, input_};
  for (int i = 0; i < 3000; i++) {
    argv.push_back(dir_ + "/fifos/fifo-number-" + std::to_string(i));
    ASSERT_EQ(mkfifo(argv.back().c_str(), 0600), 0);
  }
  ChildProcess child(argv, {});
  auto unfinished = [&] {
    for (const std::string& leaf : LeavesOf(dir_)) {
      if (leaf.starts_with(".out.tsv.")) return true;
    }
    return false;
  };
  ASSERT_TRUE(WaitUntil(unfinished, std::chrono::seconds(20))) << "no new file was made";

  ASSERT_EQ(kill(child.Pid(), c.signal), 0);
  EXPECT_EQ(child.Wait(std::chrono::seconds(20)), 128 + c.signal);

  EXPECT_EQ(ReadWholeFile(target), "last week's table");
  struct stat info;
  ASSERT_EQ(stat(target.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0640u);
  EXPECT_EQ(unfinished(), !c.newFileRemoved);
}

INSTANTIATE_TEST_SUITE_P(Signals, InterruptedExportTest,
                         testing::Values(Interruption{"Interrupt", SIGINT, true},
                                         Interruption{"Terminate", SIGTERM, true},
                                         Interruption{"Kill", SIGKILL, false}),
                         [](const testing::TestParamInfo<Interruption>& info) {
                           return std::string(info.param.label);
                         });

// A link given as a path is taken as what it points to.
TEST_F(ExportCommandTest, LinkGivenAsAPathIsFollowed) {
  SetString(In("a"), "Title", "inside");
  std::filesystem::create_directory_symlink(input_, dir_ + "/to-folder");
  const ToolRun run = RunExport({"-a", "Title", dir_ + "/to-folder"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "File\tTitle\na\tinside\n");
}

// Rows leave while later files are still unread, and each file costs one
// open, at most one listing and a read per chosen name, however many there are.
TEST_F(ExportCommandTest, StreamWritesRowsAsTheyAreReadAtAFixedCostPerFile) {
  StreamOptions options;
  options.batchFiles = 2048;
  const size_t fileCount = 3 * options.batchFiles;
  for (size_t i = 0; i < fileCount; i++) {
    SetString(In("f" + std::to_string(100000 + i)), "Title", "a title of some thirty bytes");
  }
  InputWalk walk({input_}, false);
  StringSink sink;
  OutfileBuffer out(&sink);
  const std::unique_ptr<RowFormat> format = NewTableRowFormat(SeparatedValuesTexts(), true);
  std::vector<size_t> writtenAtProgress;
  options.progress = [&](size_t) { writtenAtProgress.push_back(sink.text.size()); };

  TheStorageCounters().Reset();
  EXPECT_EQ(StreamExport(walk, {"Title", "user.xdg.absent"}, *format, out, options), fileCount);

  ASSERT_EQ(writtenAtProgress.size(), 3u);
  EXPECT_GT(writtenAtProgress[0], 0u) << "nothing was written before the last batch";
  EXPECT_LT(writtenAtProgress[0], writtenAtProgress[2]);
  EXPECT_LE(TheStorageCounters().listings.load(), fileCount);
  EXPECT_LE(TheStorageCounters().reads.load(), fileCount * 2 + 16);
  EXPECT_TRUE(sink.text.starts_with("File\tTitle\tuser.xdg.absent\nf100000\ta title of some thirty bytes\t \n"));
}

struct ErrorCase {
  const char* label;
  std::vector<std::string> args;  // "$in" is the input folder, "$out" an output path
  int status;
  const char* message;  // a part of the standard error
  bool outputMade;
};

void PrintTo(const ErrorCase& c, std::ostream* out) { *out << c.label; }

class ExportErrorTest : public ExportCommandTest, public testing::WithParamInterface<ErrorCase> {};

TEST_P(ExportErrorTest, FailsClearlyAndReportsNothingWritten) {
  const ErrorCase& c = GetParam();
  SetString(In("a"), "Title", "one");
  const std::string outfile = dir_ + "/out";
  std::vector<std::string> args;
  for (const std::string& arg : c.args) {
    args.push_back(arg == "$in" ? input_ : arg == "$out" ? outfile : arg);
  }

  const ToolRun run = RunExport(args);

  EXPECT_EQ(run.status, c.status);
  EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
  EXPECT_EQ(std::filesystem::exists(outfile), c.outputMade);
  if (c.status == 2) {
    EXPECT_NE(run.err.find("usage: tbt-attr export"), std::string::npos);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Errors, ExportErrorTest,
    testing::Values(
        // A missing path is told and left out; the others are written.
        ErrorCase{"MissingPath", {"-o", "$out", "$in", "/no/such/place"}, 1,
                  "tbt-attr: /no/such/place: No such file or folder\n", true},
        ErrorCase{"EveryPathMissing", {"-o", "$out", "/no/such/place", "/nor/here"}, 1,
                  "tbt-attr: /nor/here: No such file or folder\n", false},
        // Separators no reader could split the table by.
        ErrorCase{"CsvSeparatorWithAQuote", {"--csv", "--sep", "'\"", "-o", "$out", "$in"}, 2,
                  "--sep: the separator of --csv may not hold a double quote", false},
        ErrorCase{"CsvSeparatorWithALineBreak", {"--csv", "--sep", ";\n", "-o", "$out", "$in"},
                  2, "--sep: the separator may not hold a line break", false},
        ErrorCase{"TsvSeparatorWithALineBreak", {"--sep", "\n", "-o", "$out", "$in"}, 2,
                  "--sep: the separator may not hold a line break", false},
        ErrorCase{"TsvSeparatorWithACarriageReturn", {"--tsv", "--sep=\r", "-o", "$out", "$in"},
                  2, "--sep: the separator may not hold a line break", false},
        ErrorCase{"TsvEmptySeparator", {"--sep", "", "-o", "$out", "$in"}, 2,
                  "--sep: the separator may not be empty", false},
        ErrorCase{"CsvEmptySeparator", {"--csv", "--sep=", "-o", "$out", "$in"}, 2,
                  "--sep: the separator may not be empty", false},
        ErrorCase{"NoPath", {"-o", "$out"}, 2, "no PATH given", false},
        ErrorCase{"UnknownOption", {"--colour", "-o", "$out", "$in"}, 2,
                  "unknown option: --colour", false},
        ErrorCase{"UnknownFormat", {"--xml", "-o", "$out", "$in"}, 2, "unknown option: --xml",
                  false},
        ErrorCase{"TwoFormats", {"--csv", "--json", "-o", "$out", "$in"}, 2,
                  "choose one format", false},
        ErrorCase{"SeparatorWithJson", {"--json", "--sep", ";", "-o", "$out", "$in"}, 2,
                  "--sep and --empty go with --tsv or --csv only", false},
        ErrorCase{"SpreadsheetToStandardOutput", {"--xlsx", "$in"}, 2,
                  "--xlsx and --ods need -o FILE", false},
        ErrorCase{"SpreadsheetToDash", {"--ods", "-o", "-", "$in"}, 2,
                  "--xlsx and --ods need -o FILE", false},
        ErrorCase{"ByteOrderMarkWithJson", {"--json", "--bom", "-o", "$out", "$in"}, 2,
                  "--bom goes with --tsv or --csv only", false},
        ErrorCase{"SpreadsheetOutputFull", {"--xlsx", "-o", "/dev/full", "$in"}, 1,
                  "tbt-attr: /dev/full: could not be written completely", false},
        ErrorCase{"NameWithoutValue", {"$in", "-a"}, 2, "-a needs a value", false},
        ErrorCase{"EmptyName", {"-a", "", "$in"}, 2, "empty attribute name", false},
        ErrorCase{"OutputInAMissingFolder", {"-o", "/no/such/folder/out", "$in"}, 1,
                  "tbt-attr: /no/such/folder/out: cannot be created: No such file or folder", false},
        ErrorCase{"OutputFull", {"-o", "/dev/full", "$in"}, 1,
                  "tbt-attr: /dev/full: could not be written completely: No space left on device",
                  false}),
    [](const testing::TestParamInfo<ErrorCase>& info) { return info.param.label; });

}  // namespace
