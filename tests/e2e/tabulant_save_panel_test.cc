// The real image's save panel remembers, within one running instance, the
// folder of the last save: Browse opens there (the home folder at first).
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>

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

}  // namespace
