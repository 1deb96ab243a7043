/*
 * Checks that be_roster->Launch, asked for the browser signature, hands a file to xdg-open and
 * deals with how that program ends. The fixture puts a fake xdg-open first on PATH and moves HOME
 * into a temporary folder; each test launches through the roster, then polls for what follows,
 * since the opener runs as a separate process. What the fake saw comes back through a record file,
 * and failures come back through a notice callback that the derived fixture installs.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <sstream>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

#include <mutex>
#include <vector>

#include "platform/app/AppHooks.h"
#include "platform/app/BRoster.h"
#include "tests/support/TempFolder.h"
#include "tests/support/WaitUntil.h"

namespace {

namespace fs = std::filesystem;
constexpr const char* kBrowser = "application/x-vnd.Be-NPOS";

// A folder with a stand-in xdg-open that records its arguments, one a line
// after their count, and a home folder; PATH and HOME point at them.
class OpenerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // With an empty path, fRoot + "/bin/xdg-open" would name the system's own /bin/xdg-open, so
    // setup stops here.
    ASSERT_NE(fFolder.Path(), "");
    fRoot = fFolder.Path();
    fs::create_directories(fRoot + "/bin");
    fs::create_directories(fRoot + "/home");
    fRecord = fRoot + "/opened";
    // The record is written as ".part" and then renamed, so once fRecord exists it is complete and
    // WaitFor can test for existence alone.
    std::ofstream(fRoot + "/bin/xdg-open")
        << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > \"" << fRecord << ".part\"\n"
        << "mv \"" << fRecord << ".part\" \"" << fRecord << "\"\n";
    chmod((fRoot + "/bin/xdg-open").c_str(), 0755);
    fOldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    fOldHome = std::getenv("HOME") ? std::getenv("HOME") : "";
    // The fake's folder comes first so that it wins over an installed xdg-open; the system folders
    // stay because the script itself needs mv.
    setenv("PATH", (fRoot + "/bin:/usr/bin:/bin").c_str(), 1);
    setenv("HOME", (fRoot + "/home").c_str(), 1);
  }
  void TearDown() override {
    setenv("PATH", fOldPath.c_str(), 1);
    setenv("HOME", fOldHome.c_str(), 1);
  }
  bool WaitFor(const std::string& path) {
    return WaitUntil([&] { return fs::exists(path); }, std::chrono::seconds(10));
  }
  TempFolder fFolder{"tbt-opener", "/tmp"};
  std::string fRoot, fRecord, fOldPath, fOldHome;
};

TEST_F(OpenerTest, RunsXdgOpenDirectlyWithTheHostPathAndReapsIt) {
  // Shell syntax in the name stays text: no shell stands between.
  char path[] = "/boot/home/notes/a;b $(touch pwned) 'c'.html";
  char* args[] = {path};
  team_id team = -1;
  ASSERT_EQ(be_roster->Launch(kBrowser, 1, args, &team), B_OK);
  ASSERT_TRUE(WaitFor(fRecord));
  // "/boot/home" has become the HOME set by the fixture, and the leading "1" shows that the spaces
  // and quotes did not split the name.
  EXPECT_EQ(ReadWholeFile(fRecord), "1\n" + fRoot + "/home/notes/a;b $(touch pwned) 'c'.html\n");
  EXPECT_FALSE(fs::exists(fRoot + "/home/pwned"));
  EXPECT_FALSE(fs::exists("pwned"));

  // The finished opener does not stay behind as a zombie.
  ASSERT_GT(team, 0);
  // A zombie keeps its /proc entry until its parent waits for it, so the entry's disappearance
  // proves the reaping.
  std::string proc = "/proc/" + std::to_string(team);
  EXPECT_TRUE(WaitUntil([&] { return !fs::exists(proc); }, std::chrono::seconds(10)));
}

TEST_F(OpenerTest, FailsCleanlyWithoutAnOpenerOrAnArgument) {
  // The home folder holds no xdg-open, so the PATH search finds nothing.
  setenv("PATH", (fRoot + "/home").c_str(), 1);
  char path[] = "/tmp/x.html";
  char* args[] = {path};
  EXPECT_EQ(be_roster->Launch(kBrowser, 1, args), B_LAUNCH_FAILED_APP_NOT_FOUND);
  // The missing argument is reported even though the opener is missing too.
  EXPECT_EQ(be_roster->Launch(kBrowser, 0, args), B_BAD_VALUE);
  EXPECT_EQ(be_roster->Launch("application/x-vnd.no-such-app", 1, args),
            B_LAUNCH_FAILED_APP_NOT_FOUND);
}

// The opener keeps only the standard descriptors: one this process holds
// without close-on-exec (as a toolkit's wake-up pipe is) is not among them.
TEST_F(OpenerTest, TheOpenerGetsNoDescriptorButTheStandardOnes) {
  // Rewriting the existing file keeps the 0755 mode from SetUp. The descriptor that listdir used
  // is closed by the time readlink reaches it, hence the ignored OSError.
  std::ofstream(fRoot + "/bin/xdg-open")
      << "#!/usr/bin/python3 -S\nimport os\n"
      << "with open('" << fRecord << ".part', 'w') as out:\n"
      << "    for fd in sorted(os.listdir('/proc/self/fd'), key=int):\n"
      << "        try:\n"
      << "            out.write(fd + ' ' + os.readlink('/proc/self/fd/' + fd) + '\\n')\n"
      << "        except OSError:\n"
      << "            pass\n"
      << "os.rename('" << fRecord << ".part', '" << fRecord << "')\n";
  int leaked[2];
  ASSERT_EQ(pipe(leaked), 0);  // no O_CLOEXEC
  char path[] = "/tmp/page.html";
  char* args[] = {path};
  ASSERT_EQ(be_roster->Launch(kBrowser, 1, args), B_OK);
  ASSERT_TRUE(WaitFor(fRecord));
  close(leaked[0]);
  close(leaked[1]);
  std::istringstream lines(ReadWholeFile(fRecord));
  std::vector<std::string> others;
  for (std::string line; std::getline(lines, line);) {
    std::string fd = line.substr(0, line.find(' '));
    bool standard = fd == "0" || fd == "1" || fd == "2";
    // The script's own output file is open while it lists, as "<n> <fRecord>.part", and must not
    // count as inherited.
    bool ownRecord = line.find(fRecord) != std::string::npos;
    if (!standard && !ownRecord) others.push_back(line);
  }
  EXPECT_TRUE(others.empty()) << ReadWholeFile(fRecord);
}

// An opener that cannot be run, or that ends in failure, is told to the
// open-failure notice with the reason and the file's host path.
struct FailureCase {
  const char* name;
  const char* opener;  // the stand-in's body; nullptr: no xdg-open on PATH
  const char* reason;  // what the reason says
};

// Makes googletest print the case's name instead of the raw bytes of the struct.
void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class OpenerFailureTest : public OpenerTest, public ::testing::WithParamInterface<FailureCase> {
 protected:
  void SetUp() override {
    OpenerTest::SetUp();
    // The outer function supplies the notice and the inner one is the notice itself, which stores
    // "path|reason".
    SetOpenFailureNotice([this] {
      return OpenFailureNotice([this](const std::string& reason, const std::string& path) {
        std::lock_guard<std::mutex> hold(fLock);
        fNotices.push_back(path + "|" + reason);
      });
    });
  }
  void TearDown() override {
    // The callbacks capture this fixture, so they are removed before it is destroyed.
    SetOpenFailureNotice(nullptr);
    OpenerTest::TearDown();
  }
  // Returns a copy taken under the lock, so the test can poll while a notice arrives on another
  // thread.
  std::vector<std::string> Notices() {
    std::lock_guard<std::mutex> hold(fLock);
    return fNotices;
  }
  std::mutex fLock;
  std::vector<std::string> fNotices;
};

TEST_P(OpenerFailureTest, TheNoticeSaysWhyAndWhich) {
  const FailureCase& c = GetParam();
  if (c.opener != nullptr) {
    std::ofstream(fRoot + "/bin/xdg-open") << "#!/bin/sh\n" << c.opener << "\n";
  } else {
    setenv("PATH", (fRoot + "/home").c_str(), 1);
  }
  char path[] = "/boot/home/help.html";
  char* args[] = {path};
  // The result is not checked: a missing opener already fails here, while an exit status is known
  // only later. The notice is what all the cases share.
  be_roster->Launch(kBrowser, 1, args);
  ASSERT_TRUE(WaitUntil([&] { return !Notices().empty(); }, std::chrono::seconds(10)))
      << "no notice";
  const std::string notice = Notices()[0];
  // rfind from position 0 matches only at the start, so this is a prefix test.
  EXPECT_EQ(notice.rfind(fRoot + "/home/help.html|", 0), 0u) << notice;
  EXPECT_NE(notice.find(c.reason), std::string::npos) << notice;
}

// In the last case the shell kills itself through $$, so it ends by a signal and has no exit
// status to report.
INSTANTIATE_TEST_SUITE_P(
    Cases, OpenerFailureTest,
    ::testing::Values(
        FailureCase{"NoOpener", nullptr, "xdg-open could not be run: No such file or directory"},
        FailureCase{"NoBrowser", "exit 3", "status 3: no program to open it was found"},
        FailureCase{"BrowserFailed", "exit 4", "status 4: the program that opens it failed"},
        FailureCase{"Killed", "kill -9 $$", "signal 9"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
