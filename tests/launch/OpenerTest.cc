#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <thread>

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
    ASSERT_NE(fFolder.Path(), "");
    fRoot = fFolder.Path();
    fs::create_directories(fRoot + "/bin");
    fs::create_directories(fRoot + "/home");
    fRecord = fRoot + "/opened";
    std::ofstream(fRoot + "/bin/xdg-open")
        << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > \"" << fRecord << ".part\"\n"
        << "mv \"" << fRecord << ".part\" \"" << fRecord << "\"\n";
    chmod((fRoot + "/bin/xdg-open").c_str(), 0755);
    fOldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    fOldHome = std::getenv("HOME") ? std::getenv("HOME") : "";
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
  EXPECT_EQ(ReadWholeFile(fRecord), "1\n" + fRoot + "/home/notes/a;b $(touch pwned) 'c'.html\n");
  EXPECT_FALSE(fs::exists(fRoot + "/home/pwned"));
  EXPECT_FALSE(fs::exists("pwned"));

  // The finished opener does not stay behind as a zombie.
  ASSERT_GT(team, 0);
  std::string proc = "/proc/" + std::to_string(team);
  EXPECT_TRUE(WaitUntil([&] { return !fs::exists(proc); }, std::chrono::seconds(10)));
}

TEST_F(OpenerTest, FailsCleanlyWithoutAnOpenerOrAnArgument) {
  setenv("PATH", (fRoot + "/home").c_str(), 1);
  char path[] = "/tmp/x.html";
  char* args[] = {path};
  EXPECT_EQ(be_roster->Launch(kBrowser, 1, args), B_LAUNCH_FAILED_APP_NOT_FOUND);
  EXPECT_EQ(be_roster->Launch(kBrowser, 0, args), B_BAD_VALUE);
  EXPECT_EQ(be_roster->Launch("application/x-vnd.no-such-app", 1, args),
            B_LAUNCH_FAILED_APP_NOT_FOUND);
}

}  // namespace
