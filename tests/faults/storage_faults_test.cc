// The whole export when the storage underneath fails: disk errors, a full
// disk, a read-only or foreign place, a file system without xattrs, values
// rewritten while they are read. The faults come from the fault-injecting
// storage calls, so every case runs as an ordinary user on any file
// system, without mounts or another user's rights. Each case checks that
// its fault was met, which alert the user got, and what is on disk.
#include <sys/xattr.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "export/AttributeCatalogue.h"
#include "export/ExportStream.h"
#include "export/FormatTexts.h"
#include "export/InputWalk.h"
#include "platform/storage/AttrLayout.h"
#include "platform/storage/StorageDefs.h"
#include "platform/storage/testing/FaultyStorageCalls.h"
#include "platform/support/TypeConstants.h"
#include "tests/export/StringSink.h"
#include "tests/faults/FaultTest.h"

namespace {

using Call = FaultyStorageCalls::Call;
using Rows = std::vector<std::vector<std::string>>;


class StorageFaultExportTest : public FaultTest {
 public:
  // Files "in/a" and "in/b", each with a "Note" and a "Size"; returns their paths.
  std::vector<std::string> NotedFiles() {
    std::vector<std::string> files;
    for (const char* leaf : {"a", "b"}) {
      files.push_back(MakeFile(std::string("in/") + leaf));
      SetString(files.back(), "Note", std::string("note ") + leaf);
      SetString(files.back(), "Size", "1");
    }
    return files;
  }
  std::string TypeOf(const std::string& path) const {
    char value[64] = {};
    const ssize_t size = lgetxattr(path.c_str(), "user.haiku.BEOS:TYPE", value, sizeof value);
    return size < 0 ? "<none>" : std::string(value, static_cast<size_t>(size));
  }

  FaultyStorageCalls calls;  // lives until the application has ended
};

const std::string kNote = attr_layout::XattrNameFor("Note");
const std::string kPlainType = attr_layout::JoinTypedValue(B_STRING_TYPE, std::string("text/plain\0", 11));

struct ExportFault {
  const char* name;
  // Makes the files and the faults; returns the selection.
  std::function<std::vector<std::string>(StorageFaultExportTest&)> arrange;
  const char* alert;  // nullptr: the export ends without one
  Rows table;         // the output, when it is written whole
  std::function<void(StorageFaultExportTest&)> check;
  bool asked = false;  // an output file was there: "Go!" asks first (and is told Replace)
};

void NoMore(StorageFaultExportTest&) {}

// An output file from an earlier run that cannot be opened again.
std::function<std::vector<std::string>(StorageFaultExportTest&)> OutfileOpenFails(int error) {
  return [error](StorageFaultExportTest& t) {
    t.MakeFile("out", "last week's table");
    t.calls.Fail({.call = Call::kOpen, .error = error, .path = t.Path("out")});
    return t.NotedFiles();
  };
}

// The output file from an earlier run, and the fault that then meets the
// export of the selection.
std::function<std::vector<std::string>(StorageFaultExportTest&)> LastWeeksTableAnd(
    FaultyStorageCalls::Fault fault) {
  return [fault](StorageFaultExportTest& t) {
    t.MakeFile("out", "last week's table");
    t.calls.Fail(fault);
    return t.NotedFiles();
  };
}

// The earlier table is whole, and no new file is left beside it.
void KeepsLastWeeksTable(StorageFaultExportTest& t) {
  EXPECT_EQ("last week's table", ReadWholeFile(t.Path("out")));
  for (const std::string& leaf : LeavesOf(t.Path("."))) {
    EXPECT_FALSE(leaf.starts_with(".out")) << leaf;
  }
}

const ExportFault kExportFaults[] = {
    {"ReadingAValueFailsWithEIO",
     [](StorageFaultExportTest& t) {
       std::vector<std::string> files = t.NotedFiles();
       t.calls.Fail({.call = Call::kGetXattr, .error = EIO, .path = files[0], .name = kNote});
       return files;
     },
     nullptr, {{"File", "Note", "Size"}, {"a", " ", "1"}, {"b", "note b", "1"}}, NoMore},
    {"ListingRefusedWithEACCES",
     [](StorageFaultExportTest& t) {
       std::vector<std::string> files = t.NotedFiles();
       t.SetString(files[0], "OnlyOnA", "hidden");
       t.calls.Fail({.call = Call::kListXattrs, .error = EACCES, .path = files[0]});
       return files;
     },
     nullptr, {{"File", "Note", "Size"}, {"a", "note a", "1"}, {"b", "note b", "1"}}, NoMore},
    {"FileSystemWithoutXattrs",
     [](StorageFaultExportTest& t) {
       for (Call call : {Call::kListXattrs, Call::kXattrSize, Call::kGetXattr, Call::kSetXattr}) {
         t.calls.Fail({.call = call, .error = ENOTSUP});
       }
       return t.NotedFiles();
     },
     nullptr, {{"File"}, {"a"}, {"b"}},
     [](StorageFaultExportTest& t) { EXPECT_EQ("<none>", t.TypeOf(t.Path("out"))); }},
    {"NoSpaceForTheTypeAttribute",
     [](StorageFaultExportTest& t) {
       t.calls.Fail({.call = Call::kSetXattr, .error = ENOSPC, .name = "user.haiku.BEOS:TYPE"});
       return t.NotedFiles();
     },
     nullptr, {{"File", "Note", "Size"}, {"a", "note a", "1"}, {"b", "note b", "1"}},
     [](StorageFaultExportTest& t) { EXPECT_EQ("<none>", t.TypeOf(t.Path("out"))); }},
    {"OutfileOpenRefusedWithEACCES", OutfileOpenFails(EACCES), kCreateFail, {},
     KeepsLastWeeksTable, true},
    {"OutfileOnAReadOnlyFileSystem", OutfileOpenFails(EROFS), kCreateFail, {},
     KeepsLastWeeksTable, true},
    {"DiskErrorAtTheSync",
     [](StorageFaultExportTest& t) {
       t.calls.Fail({.call = Call::kSync, .error = EIO});
       return t.NotedFiles();
     },
     kWriteFail, {},
     [](StorageFaultExportTest& t) { EXPECT_FALSE(std::filesystem::exists(t.Path("out"))); }},
    // The output's writes, sync and rename are the only ones of an export.
    {"NoSpaceForTheFirstWriteOverLastWeeksTable",
     LastWeeksTableAnd({.call = Call::kWrite, .error = ENOSPC}), kWriteFail, {},
     KeepsLastWeeksTable, true},
    {"DiskErrorAtTheSyncOverLastWeeksTable", LastWeeksTableAnd({.call = Call::kSync, .error = EIO}),
     kWriteFail, {}, KeepsLastWeeksTable, true},
    {"RenameIntoPlaceFails", LastWeeksTableAnd({.call = Call::kRename, .error = EIO}), kWriteFail,
     {}, KeepsLastWeeksTable, true},
};

void PrintTo(const ExportFault& fault, std::ostream* out) { *out << fault.name; }

class ExportFaultTest : public StorageFaultExportTest,
                        public testing::WithParamInterface<ExportFault> {};

TEST_P(ExportFaultTest, EndsAsTheUserIsToldAndKeepsWhatIsThere) {
  const ExportFault& fault = GetParam();
  Open(fault.arrange(*this));
  const std::vector<AlertState> alerts = Export(Path("out"));

  EXPECT_GE(calls.FailuresMade(), 1);
  EXPECT_TRUE(Ended());
  ExpectWriterAlert(fault.asked ? AfterReplaceQuestion(alerts) : alerts, fault.alert);
  if (!fault.table.empty()) {
    EXPECT_EQ(SeparatedTable(fault.table), ReadWholeFile(Path("out")));
  }
  fault.check(*this);
}

INSTANTIATE_TEST_SUITE_P(Storage, ExportFaultTest, testing::ValuesIn(kExportFaults),
                         [](const testing::TestParamInfo<ExportFault>& info) {
                           return std::string(info.param.name);
                         });

// A full disk after the first chunk: the user is told, and the earlier
// table is as it was, with nothing left beside it.
TEST_F(StorageFaultExportTest, DiskFullMidwayKeepsThePreviousFile) {
  std::vector<std::string> files;
  for (int i = 0; i < 300; i++) {
    const std::string name = "file" + std::to_string(1000 + i);
    files.push_back(MakeFile("in/" + name));
    SetString(files.back(), "Note", std::string(250, static_cast<char>('a' + i % 26)));
  }
  MakeFile("out", "last week's table");
  // More than one chunk of writing: the second fails.
  calls.Fail({.call = Call::kWrite, .error = ENOSPC, .skip = 1});
  Open(files);

  ExpectWriterAlert(AfterReplaceQuestion(Export(Path("out"))), kWriteFail);
  EXPECT_EQ(calls.FailuresMade(), 1);
  KeepsLastWeeksTable(*this);
}

// Values larger than this file system keeps, and one rewritten while it is
// read: each is read whole, as it is at the read, and shown within the
// table's limits.
TEST_F(StorageFaultExportTest, LargeAndChangingValuesAreReadWhole) {
  const std::string file = MakeFile("in/file");
  const auto typed = [](type_code type, const std::string& bytes) {
    return attr_layout::JoinTypedValue(type, bytes);
  };
  const std::string full(64 * 1024 - attr_layout::kTypeCodeSize, 'x');
  struct Served {
    std::string xattr;
    std::vector<std::string> values;  // each size query moves to the next
  };
  const Served served[] = {
      {attr_layout::XattrNameFor("BigText"), {typed(B_STRING_TYPE, full)}},
      {attr_layout::XattrNameFor("BigMime"), {typed(B_MIME_TYPE, full)}},
      {"user.big-plain", {std::string(64 * 1024, 'y')}},
      // Grown at each size query of the listing's read, then read whole.
      {attr_layout::XattrNameFor("Changing"),
       {typed(B_STRING_TYPE, std::string(5000, 'a')), typed(B_STRING_TYPE, std::string(9000, 'b')),
        typed(B_STRING_TYPE, std::string(12000, 'c'))}},
  };
  for (const Served& s : served) {
    SetXattr(file, s.xattr, s.values.front().substr(0, 8));  // for the listing to name it
    calls.ChangeValue(file, s.xattr, s.values);
  }
  Open({file});

  ExpectWriterAlert(Export(Path("out")), nullptr);
  EXPECT_EQ(SeparatedTable({{"File", "BigText", "BigMime", "user.big-plain", "Changing"},
                            {"file", std::string(255, 'x'), std::string(1024, 'x'),
                             std::string(255, 'y'), std::string(255, 'c')}}),
            ReadWholeFile(Path("out")));
}

struct ReadProblem {
  const char* label;
  Call call;
  int error;
  bool listingFails;  // the name catalogue's pass is told
  bool valuesFail;    // the rows' pass is told, and the file's values are missing
};

// The command line's export tells which files it could not read, and why:
// the catalogue's pass those whose names could not be listed, the rows'
// pass those whose values could not be read (their rows stay, the values
// missing); the other files are read as ever.
class CommandLineReadProblemTest : public StorageFaultExportTest,
                                   public testing::WithParamInterface<ReadProblem> {};

TEST_P(CommandLineReadProblemTest, TellsTheFileAndTheReason) {
  const ReadProblem& c = GetParam();
  const std::vector<std::string> files = NotedFiles();
  calls.Fail({.call = c.call, .error = c.error, .path = files[0]});

  std::vector<std::pair<size_t, status_t>> listed;
  {
    InputWalk walk({Path("in")}, false);
    EntryBatch batch;
    AttributeCatalogue catalogue;
    while (walk.NextBatch(&batch, kStreamBatchFiles)) {
      catalogue.AddFilesOf(batch.files, nullptr, [&](size_t index, status_t status) {
        listed.emplace_back(index, status);
      });
    }
  }
  InputWalk walk({Path("in")}, false);
  std::vector<std::pair<std::string, status_t>> told;
  StreamOptions options;
  options.unreadable = [&](const std::string& name, status_t status) {
    told.emplace_back(name, status);
  };
  StringSink sink;
  OutfileBuffer out(&sink);
  const std::unique_ptr<RowFormat> format = NewTableRowFormat(SeparatedValuesTexts(), true);
  StreamExport(walk, {"Note", "Size"}, *format, out, options);

  const status_t reason = StatusFromErrno(c.error);
  std::vector<std::pair<size_t, status_t>> expectedListed;
  if (c.listingFails) expectedListed.emplace_back(0, reason);
  std::vector<std::pair<std::string, status_t>> expectedTold;
  if (c.valuesFail) expectedTold.emplace_back("a", reason);
  EXPECT_EQ(listed, expectedListed);
  EXPECT_EQ(told, expectedTold);
  EXPECT_EQ(sink.text, std::string("File\tNote\tSize\n") +
                           (c.valuesFail ? "a\t \t " : "a\tnote a\t1") + "\nb\tnote b\t1");
  EXPECT_GT(calls.FailuresMade(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, CommandLineReadProblemTest,
    testing::Values(ReadProblem{"ValuesDiskError", Call::kGetXattr, EIO, false, true},
                    ReadProblem{"ValuesRefused", Call::kGetXattr, EACCES, false, true},
                    ReadProblem{"ListingRefused", Call::kListXattrs, EACCES, true, false},
                    ReadProblem{"ListingDiskError", Call::kXattrSize, EIO, true, false}),
    [](const testing::TestParamInfo<ReadProblem>& info) { return info.param.label; });

}  // namespace
