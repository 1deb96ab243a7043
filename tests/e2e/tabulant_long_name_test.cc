// A name too long for the list: cut with an ellipsis in the row, shown
// whole in a tooltip while the pointer rests on it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/e2e/SessionTest.h"

namespace {

constexpr int kListLeft = 10, kListWidth = 130;  // "Attributes to be listed:", in the window
constexpr int kRowX = 60, kFirstRowY = 53, kSecondRowY = 70;
constexpr int kSecondRowBottom = 79;

const std::string kLongName = "Audio:An attribute name far too long for the list";

class LongNameTest : public SessionTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(SessionTest::SetUp());
    ASSERT_TRUE(session_.MakeFile("a.txt", "first\n"));
    ASSERT_TRUE(session_.SetTypedAttribute("a.txt", "Title", "CSTR", "Fish"));
    // A second file brings the long name, so it comes second in the list.
    ASSERT_TRUE(session_.MakeFile("b.txt", "second\n"));
    ASSERT_TRUE(session_.SetTypedAttribute("b.txt", kLongName, "LONG", "7"));
  }

  // The unnamed windows shown now: the tooltips.
  std::vector<WindowGeometry> Tooltips() {
    std::vector<WindowGeometry> tips;
    for (WindowId id : screen_.Windows("")) {
      WindowGeometry geometry = screen_.Geometry(id);
      if (geometry.width > 0 && geometry.x > 0) tips.push_back(geometry);
    }
    return tips;
  }

  // Waits (bounded) until count tooltips show.
  std::vector<WindowGeometry> WaitForTooltips(size_t count) {
    std::vector<WindowGeometry> tips = Tooltips();
    for (int attempt = 0; attempt < 40 && tips.size() != count; ++attempt) {
      screen_.Run({"sleep", "0.1"});
      tips = Tooltips();
    }
    return tips;
  }
};

TEST_F(LongNameTest, EndsWithAnEllipsisAndShowsWholeInATooltip) {
  WindowId window = Open({"a.txt", "b.txt"});
  ASSERT_NE(window, 0u);
  WindowGeometry at = screen_.Geometry(window);

  // The cut row leaves the list's last pixels before its edge blank.
  const std::string picture = session_.PathOf("window.png");
  ASSERT_TRUE(screen_.Screenshot(window, picture));
  EXPECT_GT(XServer::DarkestIn(picture, kListLeft + kListWidth - 4, kSecondRowY - 6, 4, 12), 0.9)
      << "the long name runs into the list's edge";
  EXPECT_LT(XServer::DarkestIn(picture, kListLeft + kListWidth - 30, kSecondRowY - 6, 26, 12), 0.5)
      << "the long name does not fill its row";

  ASSERT_TRUE(screen_.MoveTo(window, kRowX, kSecondRowY));
  ASSERT_TRUE(screen_.MoveTo(window, kRowX + 4, kSecondRowY));
  std::vector<WindowGeometry> tips = WaitForTooltips(1);
  ASSERT_EQ(tips.size(), 1u) << "no tooltip over the long name";
  EXPECT_GT(tips[0].width, kListWidth) << "the tooltip does not hold the whole name";
  EXPECT_GE(tips[0].y, at.y + kSecondRowBottom) << "the tooltip covers the row";
  EXPECT_LT(tips[0].y, at.y + kSecondRowBottom + 20);

  // A name that fits needs none.
  ASSERT_TRUE(screen_.MoveTo(window, kRowX, kFirstRowY));
  EXPECT_TRUE(WaitForTooltips(0).empty()) << "a tooltip over a name that fits";
}

}  // namespace
