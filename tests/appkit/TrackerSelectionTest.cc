/*
 * Checks how command line words become a selection, with its folder, refs, missing names and
 * flags, and how that selection becomes a refs message. The fixture fills a temporary folder with
 * awkward names, and the tests pass that folder as the one relative names start from. Option words
 * are a setting shared by later calls, so the test that sets them clears them at its end, and the
 * other tests count on none being set.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "platform/app/AppDefs.h"
#include "platform/tracker/TrackerSelection.h"
#include "tests/support/TempFolder.h"

namespace {

namespace fs = std::filesystem;

class TrackerSelectionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Stops here if there is no folder. With an empty path the names below would begin at the
    // root, such as "/sub dir".
    ASSERT_NE(fFolder.Path(), "");
    fRoot = fFolder.Path();
    fs::create_directories(fRoot + "/sub dir");
    // The stream is a temporary, closed at the end of the statement, so the file is complete
    // before any test looks for it.
    std::ofstream(fRoot + "/plain.txt") << "x";
    std::ofstream(fRoot + "/sub dir/with space.txt") << "x";
    std::ofstream(fRoot + "/100%.txt") << "x";
    // Nothing creates the link's target, so the link exists but leads nowhere.
    fs::create_symlink(fRoot + "/gone", fRoot + "/dangling");
  }
  TempFolder fFolder{"tbt-selection", "/tmp"};
  std::string fRoot;
};

TEST_F(TrackerSelectionTest, ArgumentsBecomeAbsoluteRefsInOrder) {
  struct Case {
    std::string argument;
    std::string ref;  // "" when the argument must be reported missing
  };
  const std::string r = fRoot;
  // Covers plain paths first, then file URIs, then arguments that must be reported missing.
  // Doubled and trailing slashes disappear from the ref. In a URI "%25" stands for '%', an escape
  // cut short as in "sub%2" is refused, and so is "%00", since a path cannot hold a NUL.
  const std::vector<Case> cases = {
      {"plain.txt", r + "/plain.txt"},
      {"./sub dir//with space.txt", r + "/sub dir/with space.txt"},
      {"sub dir/", r + "/sub dir"},
      {".", r},
      {r + "/plain.txt", r + "/plain.txt"},
      {"file://" + r + "/sub%20dir/with%20space.txt", r + "/sub dir/with space.txt"},
      {"file://localhost" + r + "/plain.txt", r + "/plain.txt"},
      {"file://" + r + "/100%25.txt", r + "/100%.txt"},
      {"file:" + r + "/plain.txt", r + "/plain.txt"},                // one slash
      {"FILE://" + r + "/sub%20dir", r + "/sub dir"},                // scheme in capitals
      {"File://LocalHost" + r + "/plain.txt", r + "/plain.txt"},     // host in any case
      {"file:" + r + "/100%25.txt", r + "/100%.txt"},
      {r + "/100%.txt", r + "/100%.txt"},  // a '%' in a plain path is no escape
      {"dangling", r + "/dangling"},       // a link names something, even a broken one
      {"missing.txt", ""},
      {"", ""},
      {"file://otherhost" + r + "/plain.txt", ""},
      {"file://" + r + "/sub%2", ""},
      {"file://" + r + "/plain%00.txt", ""},
      {"file://", ""},
      {"file:plain.txt", ""},  // no URI: a relative name, and nothing has it
  };
  std::vector<std::string> arguments;
  for (const Case& c : cases) arguments.push_back(c.argument);

  // All arguments go into a single call, so the order across the table is checked too, and a
  // missing one must not stop those after it.
  TrackerSelection selection = SelectionFromArguments(arguments, r);
  EXPECT_STREQ(selection.dirRef.Path(), r.c_str());
  std::vector<std::string> refs, missing, expectedRefs, expectedMissing;
  for (const entry_ref& ref : selection.refs) refs.push_back(ref.Path());
  // Splits the table into the two expected lists. A missing entry is expected with the argument's
  // text just as it was given, not as a path.
  for (const Case& c : cases) (c.ref.empty() ? expectedMissing : expectedRefs).push_back(
      c.ref.empty() ? c.argument : c.ref);
  EXPECT_EQ(refs, expectedRefs);
  EXPECT_EQ(selection.missing, expectedMissing);
}

TEST_F(TrackerSelectionTest, MessageHasOneRefPerEntryAndNoFieldWhenEmpty) {
  TrackerSelection selection = SelectionFromArguments({"plain.txt", "sub dir"}, fRoot);
  BMessage message = SelectionMessage(selection);
  EXPECT_EQ(message.what, uint32(B_REFS_RECEIVED));
  type_code type = 0;
  int32 count = 0;
  ASSERT_EQ(message.GetInfo("refs", &type, &count), B_OK);
  EXPECT_EQ(type, B_REF_TYPE);
  EXPECT_EQ(count, 2);

  BMessage empty = SelectionMessage(SelectionFromArguments({"nothing here"}, fRoot));
  EXPECT_EQ(empty.what, uint32(B_REFS_RECEIVED));
  // Nothing was found, so the field is absent altogether; the message itself is still made, with
  // the usual code.
  EXPECT_FALSE(empty.HasField("refs"));
}

TEST_F(TrackerSelectionTest, RelativeArgumentsNeedAWorkingFolder) {
  // The file exists, but with no folder to start from the relative name counts as missing. The
  // absolute path does not need one.
  TrackerSelection selection = SelectionFromArguments({"plain.txt", fRoot + "/plain.txt"}, "");
  ASSERT_EQ(selection.refs.size(), 1u);
  EXPECT_EQ(selection.missing, std::vector<std::string>{"plain.txt"});
}

}  // namespace

namespace {

// The flags and the refs' leaf names a command line gives, once the
// program's option words are set.
struct ParsedLine {
  std::vector<std::string> flags;
  std::vector<std::string> leaves;
  // Lets one EXPECT_EQ compare flags and names, including their order.
  bool operator==(const ParsedLine&) const = default;
};

ParsedLine Parse(const std::vector<std::string>& arguments, const std::string& folder) {
  const TrackerSelection selection = SelectionFromArguments(arguments, folder);
  ParsedLine parsed{selection.flags, {}};
  for (const entry_ref& ref : selection.refs) {
    // Keeps just the last part of the path, because the temporary folder before it is not a fixed
    // text the table could name.
    parsed.leaves.push_back(fs::path(ref.Path()).filename().string());
  }
  return parsed;
}

}  // namespace

TEST_F(TrackerSelectionTest, LeadingOptionWordsSetFlagsAndTheRestAreEntries) {
  // A file named like an option, so the same word can turn out as a flag or as an entry depending
  // on its place.
  std::ofstream(fRoot + "/--contents") << "x";
  // Maps a word to the flag it sets. Two words may set the same flag, as "-r" and "--recursive"
  // do.
  SetSelectionOptions({{"--contents", "contents"}, {"-r", "recursive"}, {"--recursive", "recursive"}});
  struct Case {
    std::vector<std::string> arguments;
    ParsedLine parsed;
  };
  const std::vector<Case> cases = {
      {{"plain.txt"}, {{}, {"plain.txt"}}},
      {{"--contents", "plain.txt"}, {{"contents"}, {"plain.txt"}}},
      {{"-r", "--contents", "plain.txt", "100%.txt"},
       {{"recursive", "contents"}, {"plain.txt", "100%.txt"}}},
      // After the first entry, and after "--", a word is an entry.
      {{"plain.txt", "--contents"}, {{}, {"plain.txt", "--contents"}}},
      {{"--recursive", "--", "--contents"}, {{"recursive"}, {"--contents"}}},
      {{"./--contents"}, {{}, {"--contents"}}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.parsed, Parse(c.arguments, fRoot)) << c.arguments.front();
  }
  // The message carries each flag once, as a bool.
  const BMessage message =
      SelectionMessage(SelectionFromArguments({"-r", "--recursive", "plain.txt"}, fRoot));
  bool recursive = false;
  EXPECT_EQ(B_OK, message.FindBool("recursive", &recursive));
  EXPECT_TRUE(recursive);
  // A flag that was not given has no field at all, which is different from a field holding false.
  EXPECT_NE(B_OK, message.FindBool("contents", &recursive));
  // Takes the words away again for the tests that follow. With none set, "--contents" is an
  // ordinary name, even in first place.
  SetSelectionOptions({});
  // The extra parentheses keep the macro from splitting the braces at their commas.
  EXPECT_EQ((ParsedLine{{}, {"--contents", "plain.txt"}}), Parse({"--contents", "plain.txt"}, fRoot));
}
