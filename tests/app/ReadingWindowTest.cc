// The reading window: shown when reading a selection takes longer than its
// delay, gone when the main window shows; its Cancel ends the run.
#include <gtest/gtest.h>

#include <condition_variable>
#include <filesystem>
#include <mutex>

#include "tests/app/AppFixture.h"
#include "tests/support/WaitUntil.h"

namespace {

// Reads nothing until the test opens the gate, so that the reading lasts as
// long as the test needs.
class GatedReader : public ContentReader {
 public:
  ReadOutcome Read(const std::string&) const override {
    std::unique_lock<std::mutex> hold(fLock);
    fOpened.wait_for(hold, std::chrono::seconds(60), [this] { return fOpen; });
    return {};
  }
  void Open() {
    {
      std::lock_guard<std::mutex> hold(fLock);
      fOpen = true;
    }
    fOpened.notify_all();
  }

 private:
  mutable std::mutex fLock;
  mutable std::condition_variable fOpened;
  bool fOpen = false;
};

class ReadingWindowTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    app->contentReader = &reader;
    for (const char* name : {"a", "b", "c"}) files.push_back(folder.File(name, {{"Title", name}}));
  }
  void TearDown() override {
    reader.Open();
    AppTest::TearDown();
  }

  void PostSelection() {
    BMessage refs = RefsMessage(files);
    refs.AddBool("contents", true);
    ASSERT_EQ(B_OK, app->PostMessage(&refs));
  }

  // The shown window with this role, 0 when none.
  display_id ShownWithRole(const std::string& role) {
    for (display_id id : display().ShownWindows()) {
      WindowState state;
      if (display().GetWindow(id, &state) && state.role == role) return id;
    }
    return 0;
  }
  display_id WaitForRole(const std::string& role) {
    display_id found = 0;
    WaitUntil([&] { return (found = ShownWithRole(role)) != 0; }, std::chrono::seconds(20));
    return found;
  }
  // The shown main window (the one with the attribute lists), 0 when none.
  display_id ShownMainWindow() {
    for (display_id id : display().ShownWindows()) {
      ViewState list;
      if (display().GetView(id, "activeList", &list)) return id;
    }
    return 0;
  }

  GatedReader reader;
  std::vector<std::string> files;
};

TEST_F(ReadingWindowTest, ASlowReadingShowsItsCountsUntilTheMainWindowShows) {
  StartLoop();
  PostSelection();
  const display_id reading = WaitForRole("reading");
  ASSERT_NE(0u, reading);
  WindowState state;
  ASSERT_TRUE(display().GetWindow(reading, &state));
  EXPECT_EQ("Tabulant", state.title);
  ASSERT_EQ(B_OK, display().Sync(reading));
  ViewState bar;
  ASSERT_TRUE(display().GetView(reading, "readingBar", &bar));
  EXPECT_EQ(ViewKind::kStatusBar, bar.kind);
  EXPECT_EQ("Reading the attributes of 0 of 3 files", bar.label);
  EXPECT_EQ(0.0f, bar.rangeMin);
  EXPECT_EQ(3.0f, bar.rangeMax);
  EXPECT_EQ(0u, ShownMainWindow());

  reader.Open();
  ASSERT_TRUE(WaitUntil([&] { return ShownMainWindow() != 0; }, std::chrono::seconds(20)));
  EXPECT_FALSE(display().IsShown(reading));
}

// Cancel ends the run: no main window, no table, the loop ends; a selection
// that waited behind the reading opens nothing either.
TEST_F(ReadingWindowTest, CancelEndsTheRunWithNoWindowAndNothingWritten) {
  const std::string outfile = folder.Path() + std::string("/table");
  app->outfilePath.SetTo(outfile.c_str(), nullptr, false);
  StartLoop();
  PostSelection();
  PostSelection();
  const display_id reading = WaitForRole("reading");
  ASSERT_NE(0u, reading);
  ASSERT_EQ(B_OK, display().Click(reading, "cancelButton"));
  ASSERT_EQ(B_OK, display().Sync(reading));
  ViewState cancel;
  ASSERT_TRUE(display().GetView(reading, "cancelButton", &cancel));
  EXPECT_FALSE(cancel.enabled);
  reader.Open();
  ASSERT_TRUE(WaitForLoopEnd());
  EXPECT_EQ(0u, ShownMainWindow());
  EXPECT_EQ(0u, ShownWithRole("reading"));
  EXPECT_TRUE(display().PendingAlerts().empty());
  EXPECT_TRUE(app->RunIsEnding());
  EXPECT_FALSE(std::filesystem::exists(outfile));
}

}  // namespace
