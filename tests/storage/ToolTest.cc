/*
 * Runs the attribute tool as a child process and checks its exit code, standard output and
 * standard error, with raw xattr calls to check or prepare what is stored. Run collects standard
 * output through a file in the test's folder, while RunTo lets a terminal or a full device take
 * its place. Every test gets a new fixture with its own folder and file, but runs within one test
 * share them, so attributes set earlier are still there later.
 */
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
#include "tests/support/PseudoTerminal.h"
#include "tests/support/RawXattr.h"
#include "tests/support/TempFolder.h"

namespace {

struct Result {
  // Stays -1 when the tool could not be started or gave no status in time, so it matches none of
  // the exit codes the tests expect.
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
  // Cancels the pending alarm, which would otherwise go off during a later test in the same
  // process.
  void TearDown() override { alarm(0); }

  Result Run(const std::vector<std::string>& args) {
    const std::string outPath = fFolder.PathOf("stdout");
    // RunTo appends, so output left by an earlier run would come out in front of this one's.
    std::filesystem::remove(outPath);
    Result result = RunTo(args, outPath);
    result.out = ReadWholeFile(outPath);
    return result;
  }

  // Runs the tool with its standard output appended to outPath (a terminal,
  // a device), its standard error captured.
  Result RunTo(const std::vector<std::string>& args, const std::string& outPath) {
    const std::string errPath = fFolder.PathOf("stderr");
    std::filesystem::remove(errPath);
    std::vector<std::string> all = {TBT_ATTR_TOOL};
    all.insert(all.end(), args.begin(), args.end());
    Result result;
    {
      // The inner block ends the child object's life before its standard error is read.
      ChildProcess child(all, {}, outPath, errPath);
      if (!child.Started()) {
        ADD_FAILURE() << "cannot start " << TBT_ATTR_TOOL;
        return result;
      }
      std::optional<int> status = child.Wait(std::chrono::seconds(20));
      result.exitCode = status.value_or(-1);
    }
    result.err = ReadWholeFile(errPath);
    return result;
  }

  TempFolder fFolder{"tbt-storage", "/tmp"};
  std::string fFile;
};

// One attribute to set, read back and list. The shown text differs from the value where the tool
// normalises it: BOOL "0" prints as "false", and RAWT "00fF10" as "00ff10".
struct RoundTrip {
  const char* name;
  const char* type;
  const char* value;
  const char* shown;  // what get prints
  // The size list must print: the value without its four-byte type code, but with a string's
  // closing NUL. "two words" is 9 characters and so counts 10.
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
  // All the attributes stay on the one file, so the list below has to show them together. The
  // names must therefore differ.
  for (const RoundTrip& c : cases) {
    Result set = Run({"set", fFile, c.name, c.type, c.value});
    ASSERT_EQ(set.exitCode, 0) << c.name << ": " << set.err;
    Result get = Run({"get", fFile, c.name});
    EXPECT_EQ(get.exitCode, 0) << c.name << ": " << get.err;
    EXPECT_EQ(get.out, std::string(c.shown) + "\n") << c.name;
  }
  // A slash is stored as "%\" and a percent sign as "%%", so "a/b%c" becomes "a%\b%%c". Skipping
  // the 4 bytes of type code leaves the text and its NUL, 8 bytes.
  EXPECT_EQ(RawXattr(fFile, "user.haiku.a%\\b%%c").substr(4), std::string("escaped\0", 8));

  Result list = Run({"list", fFile});
  ASSERT_EQ(list.exitCode, 0) << list.err;
  for (const RoundTrip& c : cases) {
    const std::string line =
        std::string(c.name) + "\t" + c.type + "\t" + std::to_string(c.size) + "\n";
    EXPECT_NE(list.out.find(line), std::string::npos) << line << " in\n" << list.out;
  }

  // This xattr carries no type code. Its value has 10 bytes, but get prints it as text and stops
  // at the NUL after "plain".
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
  // Mode 0555 has no write bit for anyone, so set has to succeed on a file that starts out
  // read-only.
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
  // Values are checked as strictly as the command's shape: "12x" has a trailing letter, 32768 is
  // one past the SHRT maximum, and "abc" is an odd number of hex digits. "LONGER" is not four
  // characters long, while "ZZZZ" is but names no known type.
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
      // Typed names beginning with "user." would stand beside the plain
      // xattr of that name and hide it.
      {"set", fFile, "user.xdg.comment", "CSTR", "x"},
      {"set", fFile, "user.", "LONG", "1"},
  };
  for (const std::vector<std::string>& args : usage) {
    Result result = Run(args);
    std::string label;
    for (const std::string& arg : args) label += arg + " ";
    EXPECT_EQ(result.exitCode, 2) << label;
    EXPECT_NE(result.err.find("usage: tbt-attr"), std::string::npos) << label << result.err;
    // Usage printed for an error must stay off standard output, where a script would take it for
    // data.
    EXPECT_TRUE(result.out.empty()) << label;
  }
  const std::string missing = fFolder.PathOf("missing");
  Result result = Run({"get", missing, "x"});
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.err, "tbt-attr: " + missing + ": No such file or folder\n");
  EXPECT_EQ(Run({"get", fFile, "absent"}).exitCode, 1);
  EXPECT_EQ(Run({"list", missing}).exitCode, 1);
}

// A typed attribute and a plain xattr of the same name (made by another
// tool) are one name to read, so list shows it once.
TEST_F(ToolTest, ListShowsEachNameOnce) {
  SetRawXattr(fFile, "user.xdg.comment", "plain");
  const type_code cstr = FourCharCode("CSTR");
  // Builds the stored form by hand: the type code's four bytes in memory order, then the string
  // with its NUL.
  std::string typed(reinterpret_cast<const char*>(&cstr), 4);
  typed += std::string("typed\0", 6);
  SetRawXattr(fFile, "user.haiku.user.xdg.comment", typed);
  Result list = Run({"list", fFile});
  ASSERT_EQ(list.exitCode, 0) << list.err;
  size_t lines = 0;
  // The tab in the search text ties each match to the end of a name, and starting again at at + 1
  // keeps the same match from being counted twice.
  for (size_t at = list.out.find("user.xdg.comment\t"); at != std::string::npos;
       at = list.out.find("user.xdg.comment\t", at + 1)) {
    lines++;
  }
  EXPECT_EQ(lines, 1u) << list.out;
}

struct ShownName {
  const char* label;
  std::string name;   // as stored
  std::string shown;  // as printed
};

// Names, values and paths reach a terminal as one line of plain text:
// control characters and bytes that are not UTF-8 are shown escaped. A pipe
// or a file gets a value's own bytes from get.
TEST_F(ToolTest, PrintsControlCharactersEscaped) {
  const ShownName cases[] = {
      {"TabAndLineFeed", "a\tb\nc\rd", "a\\tb\\nc\\rd"},
      {"TitleSequence", "\x1b]0;pwned\x07", "\\e]0;pwned\\x07"},
      {"ColourSequence", "\x1b[31mred", "\\e[31mred"},
      {"Backslash", "back\\slash", "back\\\\slash"},
      {"C1Control", "csi\xc2\x9b" "2J", "csi\\u009b2J"},
      {"NotUtf8", "caf\xe9", "caf\\xe9"},
      {"Utf8", "Gr\xc3\xb6\xc3\x9f" "e \xe6\x9b\xb2", "Gr\xc3\xb6\xc3\x9f" "e \xe6\x9b\xb2"},
  };
  PseudoTerminal terminal;
  ASSERT_FALSE(terminal.Path().empty());
  for (const ShownName& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string file = fFolder.MakeFile(std::string("file ") + c.label);
    ASSERT_EQ(Run({"set", file, c.name, "CSTR", c.name}).exitCode, 0);

    const Result list = Run({"list", file});
    // The size counts stored bytes, not printed ones: "a\tb\nc\rd" is 7 bytes and a NUL, so 8,
    // although its escaped form is longer.
    EXPECT_EQ(list.out, c.shown + "\tCSTR\t" + std::to_string(c.name.size() + 1) + "\n");

    // One terminal serves all the cases, so the length read so far marks where this case's output
    // begins.
    const size_t before = terminal.Read().size();
    EXPECT_EQ(RunTo({"get", file, c.name}, terminal.Path()).exitCode, 0);
    EXPECT_EQ(terminal.Read(100).substr(before), c.shown + "\n");
    EXPECT_EQ(Run({"get", file, c.name}).out, c.name + "\n");

    // Adding the raw name to the path gives a file that does not exist, which brings the control
    // characters into the error message.
    const Result absent = Run({"get", file + c.name, "x"});
    EXPECT_EQ(absent.err, "tbt-attr: " + file + c.shown + ": No such file or folder\n");
  }
}

// Output that never arrived is a failure, whatever the command.
TEST_F(ToolTest, LostStandardOutputFailsEveryCommand) {
  // Without this attribute get would fail for lack of a value and never reach the write being
  // tested.
  ASSERT_EQ(Run({"set", fFile, "caption", "CSTR", "words"}).exitCode, 0);
  const std::vector<std::vector<std::string>> commands = {
      {"list", fFile},
      {"get", fFile, "caption"},
      {"help"},
      {"export", "--help"},
      {"export", fFile},
      {"export", "--json", fFile},
  };
  for (const std::vector<std::string>& args : commands) {
    // Opening /dev/full works, but each write to it fails with ENOSPC. A tool that buffers its
    // output meets that error only when it flushes, so success cannot be reported before then.
    const Result result = RunTo(args, "/dev/full");
    EXPECT_EQ(result.exitCode, 1) << args[0] << " " << args.back();
    EXPECT_EQ(result.err, "tbt-attr: standard output: could not be written: No space left on device\n")
        << args[0] << " " << args.back();
  }
}

}  // namespace
