// The folder and name that a portal's file URI answer becomes.
#include <gtest/gtest.h>

#include <string>

#include "platform/interface/portal/DesktopSaveDialog.h"

namespace {

// One row of the table. The usable field is the expected return value; folder and file are
// compared only when it is true, so refused rows leave them empty.
struct UriCase {
  const char* name;
  const char* uri;
  bool usable;
  const char* folder;
  const char* file;
};

const UriCase kCases[] = {
    {"PlainPath", "file:///home/me/table.tsv", true, "/home/me", "table.tsv"},
    {"PercentEncodedSpacesAndUtf8", "file:///home/me/my%20t%C3%A4ble", true, "/home/me",
     "my t\u00E4ble"},
    {"Localhost", "file://localhost/tmp/x", true, "/tmp", "x"},
    {"FileInTheRootFolder", "file:///x", true, "/", "x"},
    {"EncodedSlashStaysAPathSeparator", "file:///a%2Fb", true, "/a", "b"},
    {"OtherHost", "file://server/tmp/x", false, "", ""},
    {"NotAFileUri", "https://example.org/x", false, "", ""},
    {"FolderWithoutName", "file:///home/me/", false, "", ""},
    {"EncodedNul", "file:///tmp/a%00b", false, "", ""},
    {"NoPath", "file://", false, "", ""},
};

class SaveTargetTest : public ::testing::TestWithParam<UriCase> {};

TEST_P(SaveTargetTest, SplitsTheAnswerIntoFolderAndName) {
  const UriCase& c = GetParam();
  std::string folder;
  std::string name;
  // A wrong verdict ends the test here, so the two strings are compared only after an expected
  // success.
  ASSERT_EQ(SaveTargetFromUri(c.uri, &folder, &name), c.usable);
  if (!c.usable) return;
  EXPECT_EQ(folder, c.folder);
  EXPECT_EQ(name, c.file);
}

INSTANTIATE_TEST_SUITE_P(Uris, SaveTargetTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<UriCase>& info) {
                           // This becomes part of the test's name, so each row needs a unique name
                           // made of letters, digits or underscores.
                           return std::string(info.param.name);
                         });

}  // namespace
