// The output file in every kind of trouble, through the whole export: the
// path typed in the window, Go!, the alert the user answers, the end of the
// run. Each case checks what is on disk afterwards: nothing that was there
// is lost, and a failed file is never reported as written.
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>

#include "platform/storage/AttrLayout.h"
#include "tests/faults/FaultTest.h"
#include "tests/faults/SystemFaults.h"

namespace fs = std::filesystem;

namespace {


// Where a case writes: the path, the selection that is exported and the
// file the export should give.
struct Place {
  std::string outfile;
  std::vector<std::string> selection;
  std::string table;
  std::string skip;  // why the case cannot run here
};

struct OutfileFault {
  const char* name;
  std::function<Place(FaultTest&)> prepare;
  const char* alert;  // nullptr: the file is written
  bool unprivileged;  // run the export as another user than root
  std::function<void(FaultTest&, const Place&)> check;
  bool asked = false;          // a file was there: "Go!" asks first (and is told Replace)
  const char* text = nullptr;  // the alert's text, when not the usual one
};


// Two files with one attribute each.
Place TwoFiles(FaultTest& t, std::string outfile) {
  Place place;
  place.outfile = std::move(outfile);
  place.selection = {t.MakeFile("in/a"), t.MakeFile("in/b")};
  t.SetString(place.selection[0], "Note", "alpha");
  t.SetString(place.selection[1], "Note", "beta");
  place.table = SeparatedTable({{"File", "Note"}, {"a", "alpha"}, {"b", "beta"}});
  return place;
}

Place Skipped(const std::string& why) {
  Place place;
  place.skip = why;
  return place;
}

std::string Text(const std::string& path) { return ReadWholeFile(path); }

const OutfileFault kFaults[] = {
    {"MissingFolder",
     [](FaultTest& t) { return TwoFiles(t, t.Path("missing/out")); }, kCreateFail, false,
     [](FaultTest& t, const Place&) { EXPECT_FALSE(fs::exists(t.Path("missing"))); }},
    {"FolderAtThePath",
     [](FaultTest& t) {
       t.MakeFile("out/kept", "kept");
       return TwoFiles(t, t.Path("out"));
     },
     kCreateFail, false,
     [](FaultTest& t, const Place&) { EXPECT_EQ("kept", Text(t.Path("out/kept"))); }},
    {"PathUnderARegularFile",
     [](FaultTest& t) {
       t.MakeFile("plain", "plain");
       return TwoFiles(t, t.Path("plain/out"));
     },
     kCreateFail, false,
     [](FaultTest& t, const Place&) { EXPECT_EQ("plain", Text(t.Path("plain"))); }},
    {"NoPermission",
     [](FaultTest& t) {
       chmod(t.MakeFolder("locked").c_str(), 0555);
       return TwoFiles(t, t.Path("locked/out"));
     },
     kCreateFail, true,
     [](FaultTest& t, const Place&) { EXPECT_FALSE(fs::exists(t.Path("locked/out"))); }},
    {"ReadOnlyMount",
     [](FaultTest& t) {
       std::string why;
       if (!EnterPrivateMountNamespace(&why)) return Skipped(why);
       t.MakeFile("ro/out", "last week's table");
       Place place = TwoFiles(t, t.Path("ro/out"));
       if (!MountReadOnly(t.Path("ro"), &why)) place.skip = why;
       return place;
     },
     kCreateFail, false,
     [](FaultTest& t, const Place&) { EXPECT_EQ("last week's table", Text(t.Path("ro/out"))); },
     true},
    {"NoSpaceAtAll", [](FaultTest& t) { return TwoFiles(t, "/dev/full"); }, kWriteFail, false,
     [](FaultTest&, const Place&) {}},
    {"FileSystemFullMidway",
     [](FaultTest& t) {
       std::string why;
       if (!EnterPrivateMountNamespace(&why)) return Skipped(why);
       Place place;
       place.outfile = t.MakeFolder("small") + "/out";
       std::vector<std::vector<std::string>> rows = {{"File", "Note"}};
       for (int i = 0; i < 200; i++) {
         const std::string name = "file" + std::to_string(1000 + i);
         const std::string value(250, static_cast<char>('a' + i % 26));
         place.selection.push_back(t.MakeFile("in/" + name));
         t.SetString(place.selection.back(), "Note", value);
         rows.push_back({name, value});
       }
       place.table = SeparatedTable(rows);  // about 52 KB, on 16 KiB
       if (!MountSmallFileSystem(t.Path("small"), 16 * 1024, &why)) place.skip = why;
       t.MakeFile("small/out", "last week's table");
       return place;
     },
     kWriteFail, false,
     [](FaultTest& t, const Place& place) {
       // The previous file stays whole, and nothing is left beside it.
       EXPECT_EQ("last week's table", Text(place.outfile));
       EXPECT_EQ(std::vector<std::string>{"out"}, LeavesOf(t.Path("small")));
     },
     true},
    {"OutfileIsAFifo",
     [](FaultTest& t) {
       mkfifo(t.Path("fifo").c_str(), 0644);
       return TwoFiles(t, t.Path("fifo"));
     },
     kCreateFail, false,
     [](FaultTest& t, const Place&) { EXPECT_TRUE(fs::is_fifo(t.Path("fifo"))); }},
    {"OutfileIsASocket",
     [](FaultTest& t) {
       const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
       sockaddr_un address{};
       address.sun_family = AF_UNIX;
       std::strcpy(address.sun_path, t.Path("socket").c_str());
       bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
       close(fd);
       return TwoFiles(t, t.Path("socket"));
     },
     kCreateFail, false,
     [](FaultTest& t, const Place&) { EXPECT_TRUE(fs::is_socket(t.Path("socket"))); }},
    {"OutfileIsDevNull", [](FaultTest& t) { return TwoFiles(t, "/dev/null"); }, nullptr, false,
     [](FaultTest&, const Place&) { EXPECT_TRUE(fs::is_character_file("/dev/null")); }},
    {"ThroughALinkedFolder",
     [](FaultTest& t) {
       t.MakeLink("via", t.MakeFolder("real"));
       return TwoFiles(t, t.Path("via/out"));
     },
     nullptr, false,
     [](FaultTest& t, const Place& place) { EXPECT_EQ(place.table, Text(t.Path("real/out"))); }},
    {"OutfileIsALinkToAFile",
     [](FaultTest& t) {
       t.MakeLink("link", t.MakeFile("target", "old"));
       return TwoFiles(t, t.Path("link"));
     },
     nullptr, false,
     [](FaultTest& t, const Place& place) {
       EXPECT_TRUE(fs::is_symlink(t.Path("link")));
       EXPECT_EQ(place.table, Text(t.Path("target")));
     },
     true},
    {"OutfileIsADanglingLink",
     [](FaultTest& t) {
       t.MakeLink("dangling", t.Path("made-by-export"));
       return TwoFiles(t, t.Path("dangling"));
     },
     nullptr, false,
     [](FaultTest& t, const Place& place) {
       EXPECT_EQ(place.table, Text(t.Path("made-by-export")));
     }},
    {"OutfileIsALinkLoop",
     [](FaultTest& t) {
       t.MakeLink("loop", t.Path("loop"));
       return TwoFiles(t, t.Path("loop"));
     },
     kCreateFail, false,
     [](FaultTest& t, const Place&) { EXPECT_TRUE(fs::is_symlink(t.Path("loop"))); }},
    {"OutfileIsAnInputFile",
     [](FaultTest& t) {
       Place place = TwoFiles(t, "");
       place.outfile = place.selection[0];
       return place;
     },
     kCreateFail, false,
     [](FaultTest& t, const Place& place) {
       // Refused: the file keeps its text and its attributes.
       EXPECT_EQ("content", Text(place.outfile));
       const std::string xattr = attr_layout::XattrNameFor("Note");
       EXPECT_GT(lgetxattr(place.outfile.c_str(), xattr.c_str(), nullptr, 0), 0);
       EXPECT_EQ((std::vector<std::string>{"a", "b"}), LeavesOf(t.Path("in")));
     },
     false, "File could not be created:\n\"a\" is one of the files exported"},
};

void PrintTo(const OutfileFault& fault, std::ostream* out) { *out << fault.name; }

class OutfileFaultTest : public FaultTest, public testing::WithParamInterface<OutfileFault> {};

TEST_P(OutfileFaultTest, EndsWithItsAlertAndLosesNothing) {
  const OutfileFault& fault = GetParam();
  const Place place = fault.prepare(*this);
  if (!place.skip.empty()) GTEST_SKIP() << place.skip;
  Open(place.selection);

  std::vector<AlertState> alerts;
  {
    std::optional<ScopedUnprivileged> asUser;
    if (fault.unprivileged) asUser.emplace();
    alerts = Export(place.outfile);
  }

  EXPECT_TRUE(Ended());
  ExpectWriterAlert(fault.asked ? AfterReplaceQuestion(alerts) : alerts, fault.alert, fault.text);
  fault.check(*this, place);
}

INSTANTIATE_TEST_SUITE_P(Outfile, OutfileFaultTest, testing::ValuesIn(kFaults),
                         [](const testing::TestParamInfo<OutfileFault>& info) {
                           return std::string(info.param.name);
                         });

// What waits in a descriptor opened without blocking, up to its end.
std::string Pending(int fd) {
  std::string text;
  char buffer[4096];
  for (ssize_t count; (count = read(fd, buffer, sizeof buffer)) > 0;) text.append(buffer, count);
  return text;
}

class SpecialOutfileTest : public FaultTest {};

// A reader waiting on the FIFO gets nothing: the export neither vanishes
// into the FIFO nor blocks on it, and the user is told.
TEST_F(SpecialOutfileTest, FifoWithAReaderGetsNothingAndTheCreationAlert) {
  const std::string fifo = Path("fifo");
  ASSERT_EQ(0, mkfifo(fifo.c_str(), 0644));
  const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  const Place place = TwoFiles(*this, fifo);
  Open(place.selection);

  ExpectWriterAlert(Export(fifo), kCreateFail);
  EXPECT_EQ("", Pending(reader));
  close(reader);
}

// A terminal is a character device: the table shows on it.
TEST_F(SpecialOutfileTest, TerminalShowsTheTable) {
  const int terminal = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
  ASSERT_GE(terminal, 0);
  ASSERT_EQ(0, grantpt(terminal));
  ASSERT_EQ(0, unlockpt(terminal));
  const std::string device = ptsname(terminal);
  const Place place = TwoFiles(*this, device);
  Open(place.selection);

  ExpectWriterAlert(Export(device), nullptr);
  std::string shown = Pending(terminal);
  std::erase(shown, '\r');  // the terminal ends each line with CR LF
  EXPECT_EQ(place.table, shown);
  close(terminal);
}

}  // namespace
