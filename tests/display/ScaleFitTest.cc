// The scale factor limited to the screen: the probe's window (laid out like
// the program's, at (100, 40) and 450 by 560 units) under a desktop factor
// too large for a small screen, on Xvfb screens of two sizes, with and
// without a desktop that keeps a panel's strip out of the work area.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>

#include "tests/support/ChildProcess.h"
#include "tests/support/TempFolder.h"
#include "tests/support/XServer.h"

namespace fs = std::filesystem;

namespace {

constexpr auto kWait = std::chrono::seconds(10);

struct FitCase {
  const char* name;
  const char* screen;    // Xvfb's screen
  const char* workArea;  // _NET_WORKAREA "x,y,width,height", or "" for none
  const char* factor;    // GDK_SCALE
  double expected;       // the factor the display takes
};

void PrintTo(const FitCase& c, std::ostream* os) { *os << c.name; }

class ScaleFitTest : public ::testing::TestWithParam<FitCase> {};

TEST_P(ScaleFitTest, WindowFitsTheWorkAreaAtTheLargestQuarterFactor) {
  const FitCase& c = GetParam();
  XServer screen(std::string(c.screen) + "x24");
  ASSERT_TRUE(screen.Ready()) << "Xvfb did not start";
  TempFolder folder("tbt-scale", "/tmp");
  fs::create_directories(folder.Path() + "/run");
  fs::permissions(folder.Path() + "/run", fs::perms::owner_all);
  int areaX = 0, areaY = 0, areaW = 0, areaH = 0;
  ASSERT_EQ(std::sscanf(c.screen, "%dx%d", &areaW, &areaH), 2);
  if (c.workArea[0] != '\0') {
    ASSERT_EQ(std::sscanf(c.workArea, "%d,%d,%d,%d", &areaX, &areaY, &areaW, &areaH), 4);
    ASSERT_EQ(screen.Run({"xprop", "-root", "-f", "_NET_WORKAREA", "32c", "-set",
                          "_NET_WORKAREA", c.workArea}),
              0);
  }
  auto env = screen.ClientEnvironment();
  env["HOME"] = folder.Path();
  env["XDG_RUNTIME_DIR"] = folder.Path() + "/run";
  env["GDK_SCALE"] = c.factor;
  ChildProcess probe({PROBE_PATH}, env);
  ASSERT_TRUE(probe.WaitForLine("ready", kWait)) << probe.ErrorOutput();
  WindowId window = screen.WaitForWindow("Tabulant");
  ASSERT_NE(window, 0u);

  WindowGeometry at = screen.Geometry(window);
  EXPECT_GE(at.x, areaX);
  EXPECT_GE(at.y, areaY);
  EXPECT_LE(at.x + at.width, areaX + areaW);
  EXPECT_LE(at.y + at.height, areaY + areaH);
  EXPECT_EQ(at.width, std::lround(450 * c.expected));
  EXPECT_EQ(at.height, std::lround(560 * c.expected));
  // Go! (its middle at (210, 500) of the layout) says the factor in use.
  ASSERT_TRUE(screen.ClickIn(window, static_cast<int>(210 * c.expected),
                             static_cast<int>(500 * c.expected)));
  char line[32];
  std::snprintf(line, sizeof line, "scale %g", c.expected);
  EXPECT_TRUE(probe.WaitForLine(line, kWait)) << probe.ErrorOutput();
}

INSTANTIATE_TEST_SUITE_P(
    Screens, ScaleFitTest,
    ::testing::Values(FitCase{"Small1_5", "1024x768", "", "1.5", 1.25},
                      FitCase{"Small2", "1024x768", "", "2", 1.25},
                      FitCase{"Small3", "1024x768", "", "3", 1.25},
                      FitCase{"Large1_5", "1920x1080", "", "1.5", 1.5},
                      FitCase{"Large2", "1920x1080", "", "2", 1.75},
                      FitCase{"Large3", "1920x1080", "", "3", 1.75},
                      // A bottom panel of 40 pixels leaves 728: 1.25 no longer fits.
                      FitCase{"SmallWithPanel2", "1024x768", "0,0,1024,728", "2", 1.0},
                      // A top bar of 30 pixels: the window's top must stay below it.
                      FitCase{"LargeWithTopBar3", "1920x1080", "0,30,1920,1050", "3", 1.75},
                      FitCase{"FittingFactorIsKept", "1920x1080", "", "1.25", 1.25}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
