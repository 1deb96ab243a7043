// The real image's save panel remembers, within one running instance, the
// folder of the last save: Browse opens there (the home folder at first).
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <vector>

#include "tests/e2e/SessionTest.h"

namespace {

constexpr int kBrowseX = 390, kBrowseY = 429;
constexpr int kGoX = 215, kGoY = 500;

class RememberedSaveFolderTest : public SessionTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(SessionTest::SetUp());
    ASSERT_TRUE(session_.MakeFile("a.txt", "first\n"));
    ASSERT_TRUE(session_.SetTypedAttribute("a.txt", "Title", "CSTR", "Fish"));
    ASSERT_EQ(mkdir(session_.PathOf("tables").c_str(), 0700), 0);
  }

  // Presses Browse, types name into the panel's "Save as:" and saves.
  void SaveThroughThePanel(WindowId window, const std::string& name) {
    ASSERT_TRUE(screen_.ClickIn(window, kBrowseX, kBrowseY));
    WindowId panel = screen_.WaitForWindow("Tabulant: Save");
    ASSERT_NE(panel, 0u) << "Browse opened no save panel";
    ASSERT_TRUE(screen_.Type(panel, name));
    ASSERT_TRUE(screen_.Keys(panel, {"Return"}));
    ASSERT_TRUE(screen_.WaitForNoWindow("Tabulant: Save")) << "the panel did not save " << name;
  }
};

TEST_F(RememberedSaveFolderTest, BrowseOpensInTheFolderOfTheLastSave) {
  WindowId window = Open({"a.txt"});
  ASSERT_NE(window, 0u);
  // A name alone lands in the folder the panel opened in.
  ASSERT_NO_FATAL_FAILURE(SaveThroughThePanel(window, "in-home.out"));
  ASSERT_NO_FATAL_FAILURE(SaveThroughThePanel(window, session_.PathOf("tables/first.out")));
  ASSERT_NO_FATAL_FAILURE(SaveThroughThePanel(window, "second.out"));
  ASSERT_TRUE(screen_.ClickIn(window, kGoX, kGoY));
  ASSERT_TRUE(session_.WaitForNoInstance()) << "Go! did not end the instance";
  EXPECT_EQ(ReadWholeFile(session_.PathOf("tables/second.out")),
            "File\tTitle\na.txt\tFish");
  EXPECT_FALSE(TabulantSession::Exists(session_.PathOf("second.out")));
}

// Before any save the panel opens in the home folder.
TEST_F(RememberedSaveFolderTest, BrowseFirstOpensInTheHomeFolder) {
  WindowId window = Open({"a.txt"});
  ASSERT_NE(window, 0u);
  ASSERT_NO_FATAL_FAILURE(SaveThroughThePanel(window, "table.out"));
  ASSERT_TRUE(screen_.ClickIn(window, kGoX, kGoY));
  ASSERT_TRUE(session_.WaitForNoInstance()) << "Go! did not end the instance";
  EXPECT_EQ(ReadWholeFile(session_.Home() + "/table.out"), "File\tTitle\na.txt\tFish");
}

// The panel's "Type:" choice (after the name field; All files first, then
// Tab-separated text, Excel and OpenDocument spreadsheets, HTML table) gives
// a name without the chosen type's ending that ending, and keeps one typed
// in any case; the spreadsheet is written by that name. The panel asks
// about replacing a file of the name with its ending, so Go! does not ask
// again.
TEST_F(RememberedSaveFolderTest, ChosenTypeGivesTheNameItsEnding) {
  struct Case {
    int downs;  // steps down the choice from "All files"
    std::string typed;
    std::string saved;
    std::string start;  // what the file begins with
    bool there;         // a file of the saved name is there before
  };
  const Case cases[] = {
      {2, "sheet", "sheet.xlsx", "PK", false},
      {3, "sheet", "sheet.ods", "PK", false},
      {1, "notes.TXT", "notes.TXT", "File\tTitle\n", false},
      {2, "kept", "kept.xlsx", "PK", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.saved);
    if (c.there) {
      ASSERT_TRUE(session_.MakeFile("tables/" + c.saved, "keep me"));
    }
    WindowId window = Open({"a.txt"});
    ASSERT_NE(window, 0u);
    ASSERT_TRUE(screen_.ClickIn(window, kBrowseX, kBrowseY));
    WindowId panel = screen_.WaitForWindow("Tabulant: Save");
    ASSERT_NE(panel, 0u) << "Browse opened no save panel";
    ASSERT_TRUE(screen_.Type(panel, session_.PathOf("tables/" + c.typed)));
    // Tab to the choice, open it with the space bar, step down, take it;
    // Return then saves.
    std::vector<std::string> keys = {"Tab", "space"};
    for (int i = 0; i < c.downs; i++) keys.push_back("Down");
    keys.push_back("Return");
    ASSERT_TRUE(screen_.Keys(panel, keys));
    ASSERT_TRUE(screen_.Keys(panel, {"Return"}));
    if (c.there) {
      WindowId question = screen_.WaitForWindow("Tabulant: Replace");
      ASSERT_NE(question, 0u) << "the panel did not ask about " << c.saved;
      ASSERT_TRUE(screen_.Keys(question, {"Return"}));
    }
    ASSERT_TRUE(screen_.WaitForNoWindow("Tabulant: Save")) << "the panel did not save";
    ASSERT_TRUE(screen_.ClickIn(window, kGoX, kGoY));
    ASSERT_TRUE(session_.WaitForNoInstance()) << "Go! did not end the instance";
    EXPECT_EQ(ReadWholeFile(session_.PathOf("tables/" + c.saved)).substr(0, c.start.size()),
              c.start);
  }
}

}  // namespace
