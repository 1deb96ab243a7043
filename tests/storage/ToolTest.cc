#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/support/TypeConstants.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/RawXattr.h"
#include "tests/support/TempFolder.h"

namespace {

struct Result {
  int exitCode = -1;
  std::string out;
  std::string err;
};

class ToolTest : public testing::Test {
 protected:
  void SetUp() override {
    if (!SupportsUserXattrs("/tmp")) GTEST_SKIP() << "no user xattrs under /tmp";
    alarm(20);  // a hanging tool ends the test process
    fFile = fFolder.MakeFile("file");
  }
  void TearDown() override { alarm(0); }

  Result Run(const std::vector<std::string>& args) {
    const std::string outPath = fFolder.PathOf("stdout");
    const std::string errPath = fFolder.PathOf("stderr");
    std::filesystem::remove(outPath);
    std::filesystem::remove(errPath);
    std::vector<std::string> all = {TBT_ATTR_TOOL};
    all.insert(all.end(), args.begin(), args.end());
    Result result;
    {
      ChildProcess child(all, {}, outPath, errPath);
      if (!child.Started()) {
        ADD_FAILURE() << "cannot start " << TBT_ATTR_TOOL;
        return result;
      }
      std::optional<int> status = child.Wait(std::chrono::seconds(20));
      result.exitCode = status.value_or(-1);
    }
    result.out = ReadWholeFile(outPath);
    result.err = ReadWholeFile(errPath);
    return result;
  }

  TempFolder fFolder{"tbt-storage", "/tmp"};
  std::string fFile;
};

struct RoundTrip {
  const char* name;
  const char* type;
  const char* value;
  const char* shown;  // what get prints
  int size;
};

TEST_F(ToolTest, SetThenGetAndListRoundTrip) {
  const RoundTrip cases[] = {
      {"BEOS:APP_SIG", "MIMS", "application/x-vnd.zq-tbt", "application/x-vnd.zq-tbt", 25},
      {"BEOS:APP_FLAGS", "APPF", "0", "0", 4},
      {"caption", "CSTR", "two words", "two words", 10},
      {"tiny", "BYTE", "-128", "-128", 1},
      {"ubyte", "UBYT", "200", "200", 1},
      {"short", "SHRT", "-32768", "-32768", 2},
      {"ushort", "USHT", "65535", "65535", 2},
      {"long", "LONG", "-2147483648", "-2147483648", 4},
      {"ulong", "ULNG", "4294967295", "4294967295", 4},
      {"llong", "LLNG", "-9223372036854775808", "-9223372036854775808", 8},
      {"ullong", "ULLG", "18446744073709551615", "18446744073709551615", 8},
      {"float", "FLOT", "0.1", "0.1", 4},
      {"double", "DBLE", "2.5e-300", "2.5e-300", 8},
      {"yes", "BOOL", "true", "true", 1},
      {"no", "BOOL", "0", "false", 1},
      {"raw", "RAWT", "00fF10", "00ff10", 3},
      {"a/b%c", "CSTR", "escaped", "escaped", 8},
  };
  for (const RoundTrip& c : cases) {
    Result set = Run({"set", fFile, c.name, c.type, c.value});
    ASSERT_EQ(set.exitCode, 0) << c.name << ": " << set.err;
    Result get = Run({"get", fFile, c.name});
    EXPECT_EQ(get.exitCode, 0) << c.name << ": " << get.err;
    EXPECT_EQ(get.out, std::string(c.shown) + "\n") << c.name;
  }
  EXPECT_EQ(RawXattr(fFile, "user.haiku.a%\\b%%c").substr(4), std::string("escaped\0", 8));

  Result list = Run({"list", fFile});
  ASSERT_EQ(list.exitCode, 0) << list.err;
  for (const RoundTrip& c : cases) {
    const std::string line =
        std::string(c.name) + "\t" + c.type + "\t" + std::to_string(c.size) + "\n";
    EXPECT_NE(list.out.find(line), std::string::npos) << line << " in\n" << list.out;
  }

  SetRawXattr(fFile, "user.xdg.comment", std::string("plain\0tail", 10));
  Result plain = Run({"get", fFile, "user.xdg.comment"});
  EXPECT_EQ(plain.out, "plain\n");
  Result remove = Run({"remove", fFile, "caption"});
  EXPECT_EQ(remove.exitCode, 0) << remove.err;
  EXPECT_EQ(Run({"get", fFile, "caption"}).exitCode, 1);
}

TEST_F(ToolTest, SetWorksOnAnExecutable) {
  const std::string image = fFolder.PathOf("image");
  std::ofstream(image) << "#!/bin/sh\n";
  ASSERT_EQ(chmod(image.c_str(), 0555), 0);
  Result set = Run({"set", image, "BEOS:TYPE", "MIMS", "application/x-vnd.Be-elfexecutable"});
  EXPECT_EQ(set.exitCode, 0) << set.err;
  EXPECT_EQ(Run({"get", image, "BEOS:TYPE"}).out, "application/x-vnd.Be-elfexecutable\n");
}

// Asked for help, the tool prints its usage on standard output and succeeds.
TEST_F(ToolTest, HelpPrintsTheUsageAndExitsZero) {
  for (const char* ask : {"help", "--help", "-h"}) {
    Result result = Run({ask});
    EXPECT_EQ(result.exitCode, 0) << ask;
    EXPECT_TRUE(result.out.starts_with("usage: tbt-attr list FILE\n")) << ask << result.out;
    EXPECT_NE(result.out.find("tbt-attr help"), std::string::npos) << ask;
    EXPECT_NE(result.out.find("RAWT (hex bytes)"), std::string::npos) << ask;
    EXPECT_TRUE(result.err.empty()) << ask << result.err;
  }
}

TEST_F(ToolTest, UsageErrorsExitTwoAndFailuresOne) {
  const std::vector<std::vector<std::string>> usage = {
      {},
      {"frobnicate", fFile},
      {"get", fFile},
      {"set", fFile, "n", "LONG"},
      {"set", fFile, "n", "LONG", "12x"},
      {"set", fFile, "n", "SHRT", "32768"},
      {"set", fFile, "n", "UBYT", "-1"},
      {"set", fFile, "n", "BOOL", "yes"},
      {"set", fFile, "n", "RAWT", "abc"},
      {"set", fFile, "n", "LONGER", "1"},
      {"set", fFile, "n", "ZZZZ", "1"},
      {"get", fFile, ""},
  };
  for (const std::vector<std::string>& args : usage) {
    Result result = Run(args);
    std::string label;
    for (const std::string& arg : args) label += arg + " ";
    EXPECT_EQ(result.exitCode, 2) << label;
    EXPECT_NE(result.err.find("usage: tbt-attr"), std::string::npos) << label << result.err;
    EXPECT_TRUE(result.out.empty()) << label;
  }
  const std::string missing = fFolder.PathOf("missing");
  Result result = Run({"get", missing, "x"});
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.err, "tbt-attr: " + missing + ": No such file or directory\n");
  EXPECT_EQ(Run({"get", fFile, "absent"}).exitCode, 1);
  EXPECT_EQ(Run({"list", missing}).exitCode, 1);
}

}  // namespace
