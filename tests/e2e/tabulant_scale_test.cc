// The real image on a dense screen: the desktop's scale factor multiplies
// the window, its lists, alerts and save panel, and a person's clicks at
// the scaled places reach the controls. Each case keeps a picture of the
// window in the build folder (tests/e2e/scale-FACTOR.png, with -alert and
// -panel beside it).
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "tests/e2e/SessionTest.h"

namespace {

// Places in the window's content in the window's own units, as at factor 1.
struct Point {
  double x;
  double y;
};

constexpr Point kSecondActiveRow{60, 70};
constexpr Point kFirstActiveRow{60, 53};
constexpr Point kDisableButton{215, 100};
constexpr Point kOutfileField{225, 430};
constexpr Point kBrowseButton{390, 429};
constexpr Point kGoButton{215, 500};

// Where the catalogue's first row shows its text, in units.
constexpr double kRowInkLeft = 14;
constexpr double kRowInkTop = 47;
constexpr double kRowInkWidth = 100;
constexpr double kRowInkHeight = 12;

// Labels of one kind, in pairs that draw the same ink height at one size
// (the same ascenders and descenders), and the rectangles they draw in.
struct Area {
  double x, y, width, height;
};
struct SameSize {
  const char* first;
  Area firstArea;
  const char* second;
  Area secondArea;
};
const SameSize kSameSizes[] = {
    {"Attributes to be listed:", {10, 27, 140, 17}, "Deactivated attributes:", {270, 27, 120, 17}},
    {"(leave empty to use TAB)", {295, 308, 120, 19}, "Separating character(s): ",
     {110, 311, 127, 18}},
};
constexpr double kSmallestInk = 8;  // a 12-unit label's ink is at least this tall

// The kit's sizes in units.
constexpr double kWindowLeft = 100, kWindowTop = 40, kWindowWidth = 450, kWindowHeight = 560;
constexpr double kAlertWidth = 340;
constexpr double kPanelWidth = 440, kPanelHeight = 380;

struct ScaleCase {
  const char* name;
  const char* picture;  // the screenshots' stem
  double factor;
  const char* variable = nullptr;  // an environment variable and its value
  const char* value = nullptr;
  const char* resources = nullptr;  // the X server's RESOURCE_MANAGER
};

const ScaleCase kCases[] = {
    {"FactorOneWithoutSettings", "scale-1", 1.0},
    {"OneAndAHalfFromXftDpi", "scale-1.5", 1.5, nullptr, nullptr, "Xft.dpi:\t144\n"},
    {"TwoFromTabulantScale", "scale-2", 2.0, "TABULANT_SCALE", "2"},
};

// Names the case in test output instead of its bytes.
void PrintTo(const ScaleCase& c, std::ostream* os) { *os << c.name; }

int Scaled(double units, double factor) { return static_cast<int>(std::lround(units * factor)); }

class ScaleTest : public SessionTest, public ::testing::WithParamInterface<ScaleCase> {
 protected:
  // Room for the window at twice its size.
  ScaleTest() : SessionTest("2000x1400x24") {}

  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(SessionTest::SetUp());
    ASSERT_TRUE(session_.MakeFile("a.txt", "first\n"));
    ASSERT_TRUE(session_.MakeFile("b.txt", "second\n"));
    ASSERT_TRUE(session_.SetTypedAttribute("a.txt", "Title", "CSTR", "Fish & Chips"));
    ASSERT_TRUE(session_.SetTypedAttribute("b.txt", "Year", "LONG", "2005"));
    const ScaleCase& c = GetParam();
    if (c.variable != nullptr) session_.SetEnvironment(c.variable, c.value);
    if (c.resources != nullptr) {
      ASSERT_EQ(screen_.Run({"xprop", "-root", "-f", "RESOURCE_MANAGER", "8s", "-set",
                             "RESOURCE_MANAGER", c.resources}),
                0);
    }
  }

  bool Click(WindowId window, Point at, int count = 1) {
    double f = GetParam().factor;
    return screen_.ClickIn(window, Scaled(at.x, f), Scaled(at.y, f), count);
  }

  std::string Picture(const std::string& suffix) const {
    return std::string(ARTIFACT_DIR) + "/" + GetParam().picture + suffix + ".png";
  }
};

TEST_P(ScaleTest, WindowAlertAndPanelScaleAndClicksLandOnTheControls) {
  const double f = GetParam().factor;
  WindowId window = Open({"a.txt", "b.txt"});
  ASSERT_NE(window, 0u) << "no window";
  WindowGeometry geometry = screen_.Geometry(window);
  EXPECT_EQ(geometry.x, Scaled(kWindowLeft, f));
  EXPECT_EQ(geometry.y, Scaled(kWindowTop, f));
  EXPECT_EQ(geometry.width, Scaled(kWindowWidth, f));
  EXPECT_EQ(geometry.height, Scaled(kWindowHeight, f));

  const std::string picture = Picture("");
  ASSERT_TRUE(screen_.Screenshot(window, picture));
  double ink = XServer::DarkestIn(picture, Scaled(kRowInkLeft, f), Scaled(kRowInkTop, f),
                                  Scaled(kRowInkWidth, f), Scaled(kRowInkHeight, f));
  EXPECT_GE(ink, 0.0) << "cannot read " << picture;
  EXPECT_LT(ink, 0.5) << "the first row shows no text where it is drawn at this scale";
  for (const SameSize& pair : kSameSizes) {
    auto height = [&](Area a) {
      return XServer::InkHeight(picture, Scaled(a.x, f), Scaled(a.y, f), Scaled(a.width, f),
                                Scaled(a.height, f));
    };
    int first = height(pair.firstArea);
    int second = height(pair.secondArea);
    EXPECT_GE(first, Scaled(kSmallestInk, f)) << pair.first;
    EXPECT_EQ(first, second) << "\"" << pair.first << "\" and \"" << pair.second
                                  << "\" are drawn at different sizes";
  }

  // The save panel, opened and cancelled.
  ASSERT_TRUE(Click(window, kBrowseButton));
  WindowId panel = screen_.WaitForWindow("Tabulant: Save");
  ASSERT_NE(panel, 0u) << "Browse opened no save panel";
  WindowGeometry panelGeometry = screen_.Geometry(panel);
  EXPECT_EQ(panelGeometry.width, Scaled(kPanelWidth, f));
  EXPECT_EQ(panelGeometry.height, Scaled(kPanelHeight, f));
  screen_.Screenshot(panel, Picture("-panel"));
  ASSERT_TRUE(screen_.Keys(panel, {"Escape"}));
  ASSERT_TRUE(screen_.WaitForNoWindow("Tabulant: Save"));

  // An alert, from a double-click on the first row.
  ASSERT_TRUE(Click(window, kFirstActiveRow, 2));
  WindowId alert = screen_.WaitForWindow("invoc_alert");
  ASSERT_NE(alert, 0u) << "the double-click on the first row reached no row";
  EXPECT_EQ(screen_.Geometry(alert).width, Scaled(kAlertWidth, f));
  screen_.Screenshot(alert, Picture("-alert"));
  ASSERT_TRUE(screen_.Keys(alert, {"Return"}));
  ASSERT_TRUE(screen_.WaitForNoWindow("invoc_alert"));

  // The second row ("Year") out, the output path typed, Go.
  ASSERT_TRUE(Click(window, kSecondActiveRow));
  ASSERT_TRUE(Click(window, kDisableButton));
  const std::string out = session_.PathOf("table.out");
  ASSERT_TRUE(Click(window, kOutfileField));
  ASSERT_TRUE(screen_.Keys(window, {"ctrl+a", "BackSpace"}));
  ASSERT_TRUE(screen_.Type(window, out));
  ASSERT_TRUE(screen_.Keys(window, {"Return"}));
  ASSERT_TRUE(Click(window, kGoButton));
  ASSERT_TRUE(session_.WaitForNoInstance()) << "Go! did not end the instance";
  EXPECT_EQ(ReadWholeFile(out), "File\tTitle\na.txt\tFish & Chips\nb.txt\t ");
}

INSTANTIATE_TEST_SUITE_P(Factors, ScaleTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<ScaleCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
