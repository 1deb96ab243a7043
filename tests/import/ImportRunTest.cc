// The import run on real files with real xattrs: what it writes, keeps and
// reports, in which order, and that a reader that crashes or hangs in its
// own process costs only its file.
#include "import/ImportRun.h"

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "import/ForkedReader.h"
#include "platform/storage/BNode.h"
#include "platform/support/TypeConstants.h"
#include "tests/import/StubReader.h"
#include "tests/support/RawXattr.h"
#include "tests/support/TempFolder.h"

namespace {

// The attribute as the storage kit reads it back; type 0 when absent.
TypedAttribute Stored(const std::string& path, const std::string& name) {
  // Takes type and size from the attribute's info, then reads that many bytes. A failed read gives
  // empty bytes under the real type, and a short one only what was read, so either differs from
  // the full value a test expects.
  BNode node(path.c_str());
  attr_info info;
  if (node.GetAttrInfo(name.c_str(), &info) != B_OK) return {name, 0, ""};
  std::string bytes(static_cast<size_t>(info.size), '\0');
  const ssize_t count = node.ReadAttr(name.c_str(), 0, 0, bytes.data(), bytes.size());
  bytes.resize(count < 0 ? 0 : static_cast<size_t>(count));
  return {name, info.type, bytes};
}

// Fixture for runs on real files. Skipping in SetUp keeps the test body from running at all, so a
// /tmp without user xattrs shows as skipped tests and not as failed ones.
class ImportRunTest : public testing::Test {
 protected:
  void SetUp() override {
    if (!SupportsUserXattrs("/tmp")) GTEST_SKIP() << "/tmp keeps no user xattrs";
  }

  // Runs the import over the targets, keeping every report.
  ImportSummary Run(const std::vector<ImportTarget>& targets, const ContentReader& reader,
                    ImportOptions options = {}) {
    // Emptied first, so that the reports are those of the latest run alone. The callback appends
    // without a lock and so relies on reports being delivered one at a time, even with several
    // threads.
    reports.clear();
    return RunImport(targets, reader, options, [&](const FileReport& r) { reports.push_back(r); });
  }

  // Has to lie under /tmp, the place SetUp probes for xattr support.
  TempFolder folder{"tbt-storage", "/tmp"};
  StubReader stub;
  std::vector<FileReport> reports;
};

// One value each of several types and widths. The tests use positions as well as names: kSong[1]
// is the artist and kSong[2] the year, so a new entry belongs at the end.
const TypedAttributes kSong = {MakeMimeAttribute("BEOS:TYPE", "audio/ogg"),
                               MakeTextAttribute("Audio:Artist", "The Quiet Tides"),
                               MakeInt32Attribute("Audio:Year", 1998),
                               MakeUInt32Attribute("Audio:Bitrate", 192),
                               MakeDoubleAttribute("Photo:Latitude", -33.5)};

TEST_F(ImportRunTest, WritesEveryAttributeWithItsTypeAndBytes) {
  const std::string song = folder.MakeFile("song.ogg");
  stub.Answer("song.ogg", {kSong, ""});
  const ImportSummary summary = Run({{song, ""}}, stub);
  EXPECT_EQ(summary.files, 1u);
  EXPECT_EQ(summary.attributes, kSong.size());
  EXPECT_EQ(summary.failed, 0u);
  for (const TypedAttribute& attribute : kSong) EXPECT_EQ(Stored(song, attribute.name), attribute);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].written, kSong);
}

// The first two flags are the options of the run, the last two its expected effect on the file:
// whether the artist stored beforehand is still there, and whether the year, which the file
// lacked, has been added.
struct KeepCase {
  const char* name;
  bool overwrite;
  bool dryRun;
  bool userValueStays;
  bool newValueWritten;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name; without it a
// failure would show the struct as raw bytes.
void PrintTo(const KeepCase& c, std::ostream* out) { *out << c.name; }

class ExistingValueTest : public ImportRunTest, public testing::WithParamInterface<KeepCase> {};

TEST_P(ExistingValueTest, UserValuesWinUnlessOverwriteAndDryRunWritesNothing) {
  const KeepCase& c = GetParam();
  const std::string song = folder.MakeFile("song.ogg");
  const TypedAttribute mine = MakeTextAttribute("Audio:Artist", "my own spelling");
  {
    // The block closes the node before the import runs. The assertion ends the test if the value
    // can't be stored, since every check below builds on it.
    BNode node(song.c_str());
    ASSERT_GE(node.WriteAttr(mine.name.c_str(), mine.type, 0, mine.bytes.data(), mine.bytes.size()), 0);
  }
  stub.Answer("song.ogg", {kSong, ""});
  ImportOptions options;
  options.overwrite = c.overwrite;
  options.dryRun = c.dryRun;
  const ImportSummary summary = Run({{song, ""}}, stub, options);

  // Comparing the result of == with the flag tests both directions: the value must be there when
  // the flag is true and must not be when it is false.
  EXPECT_EQ(Stored(song, "Audio:Artist") == mine, c.userValueStays);
  EXPECT_EQ(Stored(song, "Audio:Year") == kSong[2], c.newValueWritten);
  ASSERT_EQ(reports.size(), 1u);
  // Only the artist exists beforehand, so without overwrite one value is kept and the other four
  // of the five are written; with overwrite it is none and five. A dry run reports the same
  // numbers, so dryRun plays no part here.
  const size_t kept = c.overwrite ? 0 : 1;
  EXPECT_EQ(reports[0].kept.size(), kept);
  EXPECT_EQ(reports[0].written.size(), kSong.size() - kept) << "a dry run reports what it would write";
  EXPECT_EQ(summary.attributes, kSong.size() - kept);
}

// DryRunOverwrite is the case where report and file differ: all five values are reported as
// written, yet the user's artist stays and no year appears. The names become part of the test
// names, where GoogleTest takes no spaces.
INSTANTIATE_TEST_SUITE_P(Options, ExistingValueTest,
                         testing::Values(KeepCase{"Default", false, false, true, true},
                                         KeepCase{"Overwrite", true, false, false, true},
                                         KeepCase{"DryRun", false, true, true, false},
                                         KeepCase{"DryRunOverwrite", true, true, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ImportRunTest, ReportsInTheTargetsOrderWhateverFinishesFirst) {
  // Each file gets its own index as its value, so a report or a value that lands at the wrong file
  // is noticed.
  std::vector<ImportTarget> targets;
  for (int i = 0; i < 200; i++) {
    const std::string leaf = "f" + std::to_string(i);
    targets.push_back({folder.MakeFile(leaf), ""});
    stub.Answer(leaf, {{MakeInt32Attribute("Test:Index", i)}, ""});
  }
  ImportOptions options;
  options.threads = 8;
  size_t lastDone = 0;
  bool progressWentBack = false;
  const ImportSummary summary = RunImport(
      targets, stub, options, [&](const FileReport& r) { reports.push_back(r); },
      [&](size_t done, size_t total) {
        // The flag stays set once a step was wrong. An unchanged count is accepted, a smaller one
        // or a changed total is not. The check after the run that lastDone reached the total
        // catches progress that stops early.
        progressWentBack |= done < lastDone || total != targets.size();
        lastDone = done;
      });
  EXPECT_EQ(summary.files, targets.size());
  ASSERT_EQ(reports.size(), targets.size());
  for (size_t i = 0; i < targets.size(); i++) {
    EXPECT_EQ(reports[i].path, targets[i].path);
    EXPECT_EQ(Stored(targets[i].path, "Test:Index"), MakeInt32Attribute("Test:Index", int32(i)));
  }
  EXPECT_FALSE(progressWentBack);
  EXPECT_EQ(lastDone, targets.size());
}

// Puts three kinds of failure between two good files: a target that arrives with an error, a
// reader that reports one, and a value that can't be written. The last file must still get its
// attributes.
TEST_F(ImportRunTest, EachFailureIsReportedAndTheRestGoOn) {
  const std::string good = folder.MakeFile("good.ogg");
  const std::string damaged = folder.MakeFile("damaged.ogg");
  const std::string huge = folder.MakeFile("huge.ogg");
  const std::string last = folder.MakeFile("last.ogg");
  stub.Answer("good.ogg", {kSong, ""});
  stub.Answer("damaged.ogg", ReadOutcome::Failure("not an audio file"));
  // More than the file system takes for one value.
  stub.Answer("huge.ogg", {{MakeTextAttribute("Audio:Title", "t"),
                            MakeTextAttribute("Audio:Lyrics", std::string(70000, 'x'))},
                           ""});
  stub.Answer("last.ogg", {kSong, ""});
  // The error given with the missing target must come out unchanged as its report's error. A file
  // counts in either files or failed: huge.ogg has its title stored but still counts as failed,
  // which makes two and three.
  const ImportSummary summary =
      Run({{good, ""}, {folder.PathOf("gone"), "No such file or directory"}, {damaged, ""},
           {huge, ""}, {last, ""}},
          stub);
  EXPECT_EQ(summary.files, 2u);
  EXPECT_EQ(summary.failed, 3u);
  ASSERT_EQ(reports.size(), 5u);
  EXPECT_EQ(reports[1].error, "No such file or directory");
  EXPECT_EQ(reports[2].error, "not an audio file");
  // Only the start is compared, up to the attribute's name; the reason after the colon is left
  // open.
  EXPECT_NE(reports[3].error.find("cannot write Audio:Lyrics: "), std::string::npos) << reports[3].error;
  EXPECT_EQ(Stored(huge, "Audio:Title"), MakeTextAttribute("Audio:Title", "t"))
      << "what was written before the failure stays";
  EXPECT_EQ(Stored(last, "Audio:Artist"), kSong[1]);
  // Type 0 is what Stored gives for an absent attribute.
  EXPECT_EQ(Stored(damaged, "BEOS:TYPE").type, 0u) << "nothing is written for a file that failed";
}

// ENOTSUP and E2BIG get wording of their own, as the system's text for E2BIG, "Argument list too
// long", would tell a user nothing about attributes. The other three keep the system's text.
TEST(WriteFailureReasonTest, NamesTheCausesAUserCanActOn) {
  EXPECT_EQ(WriteFailureReason(StatusFromErrno(ENOTSUP)), "the file system keeps no extended attributes");
  EXPECT_EQ(WriteFailureReason(StatusFromErrno(EROFS)), "Read-only file system");
  EXPECT_EQ(WriteFailureReason(StatusFromErrno(EACCES)), "Permission denied");
  EXPECT_EQ(WriteFailureReason(StatusFromErrno(E2BIG)), "no room for more attributes on this file");
  EXPECT_EQ(WriteFailureReason(StatusFromErrno(ENOENT)), "No such file or directory");
}

struct MisbehaviourCase {
  const char* name;
  StubReader::Misbehaviour how;
  const char* reasonPart;  // "" when the text depends on the build (a sanitizer's handler)
};

void PrintTo(const MisbehaviourCase& c, std::ostream* out) { *out << c.name; }

class ForkedReaderTest : public ImportRunTest, public testing::WithParamInterface<MisbehaviourCase> {};

// The bad file stands between two good ones and has a full answer in the stub as well, so the
// missing year at the end shows that nothing of it was written once its reader misbehaved.
TEST_P(ForkedReaderTest, AReaderThatMisbehavesCostsOnlyItsFile) {
  const std::string before = folder.MakeFile("before.ogg");
  const std::string bad = folder.MakeFile("bad.ogg");
  const std::string after = folder.MakeFile("after.ogg");
  stub.Answer("before.ogg", {kSong, ""});
  stub.Answer("bad.ogg", {kSong, ""});
  stub.Answer("after.ogg", {kSong, ""});
  stub.Misbehave("bad.ogg", GetParam().how);
  // The Hang case expects this limit in its text, 300 ms as "0.3 s", so the two change together.
  // The stub is filled beforehand because a forked process sees its parent's memory as it was at
  // the fork.
  const ForkedReader reader(stub, std::chrono::milliseconds(300));
  ImportOptions options;
  options.threads = 2;
  const ImportSummary summary = Run({{before, ""}, {bad, ""}, {after, ""}}, reader, options);
  EXPECT_EQ(summary.files, 2u);
  EXPECT_EQ(summary.failed, 1u);
  ASSERT_EQ(reports.size(), 3u);
  EXPECT_FALSE(reports[1].error.empty());
  // An empty reasonPart is found at position 0 of any text, so for those cases only the line above
  // checks anything: that there is some reason.
  EXPECT_NE(reports[1].error.find(GetParam().reasonPart), std::string::npos) << reports[1].error;
  EXPECT_EQ(Stored(before, "Audio:Year"), kSong[2]);
  EXPECT_EQ(Stored(after, "Audio:Year"), kSong[2]);
  EXPECT_EQ(Stored(bad, "Audio:Year").type, 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Misbehaviours, ForkedReaderTest,
    testing::Values(MisbehaviourCase{"Killed", StubReader::Misbehaviour::kKilled, "crashed on this file (SIGKILL)"},
                    MisbehaviourCase{"NullRead", StubReader::Misbehaviour::kNullRead, ""},
                    MisbehaviourCase{"Abort", StubReader::Misbehaviour::kAbort, ""},
                    MisbehaviourCase{"Hang", StubReader::Misbehaviour::kHang, "took longer than 0.3 s"},
                    MisbehaviourCase{"ExitThree", StubReader::Misbehaviour::kExitThree, "exit status 3"},
                    MisbehaviourCase{"Throw", StubReader::Misbehaviour::kThrow, "thrown from a library"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ImportRunTest, ReaderProcessesServeManyFilesAndRetireOnTheWay) {
  // More files than a process serves, a crash among them, on three threads.
  std::vector<ImportTarget> targets;
  // File f77 must be among the targets, so kFilesPerProcess has to be at least 14: 2 * 14 + 50
  // gives 78 files, f0 to f77.
  const int count = 2 * ForkedReader::kFilesPerProcess + 50;
  for (int i = 0; i < count; i++) {
    const std::string leaf = "f" + std::to_string(i);
    targets.push_back({folder.MakeFile(leaf), ""});
    stub.Answer(leaf, {{MakeInt32Attribute("Test:Index", i)}, ""});
  }
  stub.Misbehave("f77", StubReader::Misbehaviour::kKilled);
  const ForkedReader reader(stub);
  ImportOptions options;
  options.threads = 3;
  const ImportSummary summary = Run(targets, reader, options);
  EXPECT_EQ(summary.files, size_t(count - 1));
  EXPECT_EQ(summary.failed, 1u);
  ASSERT_EQ(reports.size(), size_t(count));
  for (int i = 0; i < count; i++) {
    // Only the file whose reader is killed may carry an error. The others must each report their
    // own index, so an answer handed to the wrong file fails here.
    EXPECT_EQ(reports[i].error.empty(), i != 77) << i;
    if (i != 77) {
      EXPECT_EQ(reports[i].written, TypedAttributes{MakeInt32Attribute("Test:Index", i)});
    }
  }
}

TEST_F(ImportRunTest, AReaderProcessCannotAllocateWithoutEnd) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "sanitizer builds run their readers without a memory limit";
#endif
  const std::string greedy = folder.MakeFile("greedy.tif");
  stub.Answer("greedy.tif", {kSong, ""});
  stub.Misbehave("greedy.tif", StubReader::Misbehaviour::kHugeAllocation);
  const ForkedReader reader(stub);
  Run({{greedy, ""}}, reader);
  ASSERT_EQ(reports.size(), 1u);
  // The text names the limit itself. With the default number of readers it is the same 256 MiB
  // share that MemoryBudgetTest expects for four.
  EXPECT_EQ(reports[0].error, "reading it needs more memory than a reader may use (256 MiB)");
}

// The readers share one budget: the fewer run at once, the more each may use.
struct BudgetCase {
  size_t readers;
  const char* error;  // "" when the half GiB fits
};

void PrintTo(const BudgetCase& c, std::ostream* out) { *out << c.readers << " readers"; }

class MemoryBudgetTest : public ImportRunTest, public testing::WithParamInterface<BudgetCase> {};

TEST_P(MemoryBudgetTest, EachReaderMayUseItsShareOfOneBudget) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "sanitizer builds run their readers without a memory limit";
#endif
  std::vector<ImportTarget> targets;
  for (const char* leaf : {"a.tif", "b.tif", "c.tif"}) {
    targets.push_back({folder.MakeFile(leaf), ""});
    stub.Answer(leaf, {kSong, ""});
    stub.Misbehave(leaf, StubReader::Misbehaviour::kHalfGibAllocation);
  }
  // The number given here sets each reader's share, while options.threads sets how many files are
  // worked on at once; both come from the same parameter. With eight readers the share is an
  // eighth even though there are only three files.
  const ForkedReader reader(stub, std::chrono::seconds(60), GetParam().readers);
  ImportOptions options;
  options.threads = GetParam().readers;
  Run(targets, reader, options);
  ASSERT_EQ(reports.size(), targets.size());
  for (const FileReport& report : reports) EXPECT_EQ(report.error, GetParam().error) << report.path;
}

// Four shares of 256 MiB and eight of 128 MiB both come to 1 GiB. Half a GiB is more than either
// share, but must fit when one reader has the budget to itself.
INSTANTIATE_TEST_SUITE_P(
    Shares, MemoryBudgetTest,
    testing::Values(BudgetCase{1, ""},
                    BudgetCase{4, "reading it needs more memory than a reader may use (256 MiB)"},
                    BudgetCase{8, "reading it needs more memory than a reader may use (128 MiB)"}),
    [](const auto& info) { return std::to_string(info.param.readers) + "Readers"; });

// Calls the reader directly, without an import run. The paths need not exist, since the stub
// answers by the last part of the path, and with no attributes stored the test does without the
// fixture and its xattr check.
TEST(ForkedReaderOutcomeTest, HandsTheInnerOutcomeOverWhole) {
  StubReader stub;
  stub.Answer("song.ogg", {kSong, ""});
  stub.Answer("bad.ogg", ReadOutcome::Failure("damaged"));
  const ForkedReader reader(stub);
  EXPECT_EQ(reader.Read("/x/song.ogg").attributes, kSong);
  EXPECT_EQ(reader.Read("/x/bad.ogg").error, "damaged");
}

}  // namespace
