// Files that change between the window's opening and Go!: the collection
// keeps the values it read, and each row shows what its file holds at Go!
// all the same, with the lines and alerts of a file read anew. The files'
// change times are made to lie in the past before the window opens, so
// that what the collection read is kept and each change is one it must see.
#include <sys/xattr.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/storage/AttrLayout.h"
#include "platform/storage/StorageCounters.h"
#include "tests/faults/FaultTest.h"
#include "tests/support/ChangeTimes.h"

namespace {

constexpr char kGone[] = "Entry does not exist.\n";

struct Change {
  const char* label;
  // Changes file b (its path given) once the window is open.
  std::function<void(FaultTest& test, const std::string& b)> make;
  std::vector<std::string> rowOfB;  // File, Note, Size, Tag, user.xdg.comment
  std::string printed;
  bool readsAgain;  // whether Go! reads any value again
};

class ChangedInputTest : public FaultTest, public testing::WithParamInterface<Change> {};

TEST_P(ChangedInputTest, RowsShowTheFilesAsTheyAreAtGo) {
  const Change& change = GetParam();
  std::vector<std::string> files;
  for (const char* name : {"a", "b", "c"}) {
    files.push_back(MakeFile(std::string("in/") + name));
    SetString(files.back(), "Note", std::string("note ") + name);
    SetString(files.back(), "Size", "1");
    SetXattr(files.back(), "user.xdg.comment", std::string("comment ") + name);
  }
  SetString(files[0], "Tag", "tag a");  // b has none
  WaitPastChangeTimes(files);
  Open(files);
  change.make(*this, files[1]);

  TheStorageCounters().reads = 0;
  EXPECT_TRUE(Export(Path("out")).empty());
  const uint64_t reads = TheStorageCounters().reads;
  EXPECT_EQ(SeparatedTable({{"File", "Note", "Size", "Tag", "user.xdg.comment"},
                            {"a", "note a", "1", "tag a", "comment a"},
                            change.rowOfB,
                            {"c", "note c", "1", " ", "comment c"}}),
            ReadWholeFile(Path("out")));
  EXPECT_EQ(change.printed, exportOutput);
  // Only b is read again, and only when it changed: a and c are kept.
  if (change.readsAgain) {
    EXPECT_GT(reads, 0u);
    EXPECT_LE(reads, 4u);
  } else {
    EXPECT_EQ(0u, reads);
  }
}

std::string Repeated(const char* line, int times) {
  std::string text;
  for (int i = 0; i < times; i++) text += line;
  return text;
}

const Change kChanges[] = {
    {"Unchanged", [](FaultTest&, const std::string&) {},
     {"b", "note b", "1", " ", "comment b"}, "", false},
    {"ValueSet",
     [](FaultTest& t, const std::string& b) { t.SetString(b, "Tag", "tag b"); },
     {"b", "note b", "1", "tag b", "comment b"}, "", true},
    {"ValueChanged",
     [](FaultTest& t, const std::string& b) { t.SetString(b, "Note", "new b"); },
     {"b", "new b", "1", " ", "comment b"}, "", true},
    {"ValueRemoved",
     [](FaultTest&, const std::string& b) {
       ASSERT_EQ(0, removexattr(b.c_str(), attr_layout::XattrNameFor("Note").c_str()));
     },
     {"b", " ", "1", " ", "comment b"}, "", true},
    {"PlainValueChanged",
     [](FaultTest& t, const std::string& b) { t.SetXattr(b, "user.xdg.comment", "other b"); },
     {"b", "note b", "1", " ", "other b"}, "", true},
    {"ReplacedByAnotherOfTheSameName",
     [](FaultTest& t, const std::string& b) {
       const std::string other = t.MakeFile("elsewhere/b");
       t.SetString(other, "Note", "other file");
       ASSERT_EQ(0, rename(other.c_str(), b.c_str()));
     },
     {"b", "other file", " ", " ", " "}, "", true},
    {"Removed", [](FaultTest&, const std::string& b) { ASSERT_EQ(0, unlink(b.c_str())); },
     {"b", " ", " ", " ", " "}, Repeated(kGone, 4), false},
};

INSTANTIATE_TEST_SUITE_P(Changes, ChangedInputTest, testing::ValuesIn(kChanges),
                         [](const testing::TestParamInfo<Change>& info) {
                           return std::string(info.param.label);
                         });

}  // namespace
