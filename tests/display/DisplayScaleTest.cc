// The desktop's scale factor: which setting wins, and what is refused.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>
#include <string>

#include "platform/interface/fltk/DisplayScale.h"
#include "platform/support/ProgramIdentity.h"

namespace {

// Table-driven checks of how a desktop scale factor is picked from up to four text settings, then
// lowered until a window fits a screen area. Each table row becomes one named test through a
// parameterized suite, and these rows touch no shared state. The last test is different: it
// changes the process environment and the program identity, so it has to put the identity back
// before it ends.
struct ScaleCase {
  const char* name;
  display_scale::Settings settings;
  double factor;
};

// The arguments run from strongest setting to weakest and fill Settings by position, so their
// order must match its members.
display_scale::Settings Only(std::optional<std::string> tabulant, std::optional<std::string> gdk,
                             std::optional<std::string> qt, std::optional<std::string> dpi) {
  return display_scale::Settings{std::move(tabulant), std::move(gdk), std::move(qt), std::move(dpi)};
}

const std::nullopt_t kUnset = std::nullopt;

// The dpi rows divide by 96 and round to quarters: 100 / 96 is about 1.04, giving 1.0, while 120 /
// 96 is exactly 1.25. A value that is no positive finite number falls through to the next setting,
// but a readable one outside 1 to 4 still wins and is clamped.
const ScaleCase kCases[] = {
    {"NothingSetIsOne", Only(kUnset, kUnset, kUnset, kUnset), 1.0},
    {"XftDpiOfAStandardScreenIsOne", Only(kUnset, kUnset, kUnset, "96"), 1.0},
    {"XftDpi144IsOneAndAHalf", Only(kUnset, kUnset, kUnset, "144"), 1.5},
    {"XftDpi192IsTwo", Only(kUnset, kUnset, kUnset, "192"), 2.0},
    {"XftDpiIsRoundedToAQuarter", Only(kUnset, kUnset, kUnset, "100"), 1.0},
    {"XftDpiWithAFraction", Only(kUnset, kUnset, kUnset, "120.0"), 1.25},
    {"QtFactorBeatsXftDpi", Only(kUnset, kUnset, "1.5", "192"), 1.5},
    {"GdkScaleBeatsQtAndXftDpi", Only(kUnset, "2", "1.5", "144"), 2.0},
    {"TabulantScaleOverridesEverything", Only("1.75", "2", "3", "288"), 1.75},
    {"TabulantScaleOneUndoesADenseDesktop", Only("1", "2", kUnset, "192"), 1.0},
    {"AnUnreadableSettingIsSkipped", Only("big", "2x", " ", "144"), 1.5},
    {"ZeroAndNegativeAreSkipped", Only("0", "-2", kUnset, "192"), 2.0},
    {"InfinityAndNotANumberAreSkipped", Only("inf", "nan", kUnset, kUnset), 1.0},
    {"TrailingBlanksAreTaken", Only("2 ", kUnset, kUnset, kUnset), 2.0},
    {"BelowOneIsOne", Only("0.5", kUnset, kUnset, kUnset), 1.0},
    {"LowDpiIsOne", Only(kUnset, kUnset, kUnset, "72"), 1.0},
    {"AboveFourIsFour", Only("10", kUnset, kUnset, kUnset), 4.0},
};

// Names the case in test output instead of its bytes.
void PrintTo(const ScaleCase& c, std::ostream* os) { *os << c.name; }

class DisplayScaleTest : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(DisplayScaleTest, FactorFromTheDesktopSettings) {
  EXPECT_DOUBLE_EQ(display_scale::FromSettings(GetParam().settings), GetParam().factor);
}

INSTANTIATE_TEST_SUITE_P(Settings, DisplayScaleTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<ScaleCase>& info) {
                           // GoogleTest accepts only letters, digits and underscores here, and
                           // names must be unique within the suite.
                           return std::string(info.param.name);
                         });

// A factor too large for the screen, lowered until the window fits: the
// program's window (100, 40, 450 by 560 units) on areas of a few shapes.
struct FitCase {
  const char* name;
  double factor;
  display_scale::Area area;
  double fitted;
};

const display_scale::Area kWindow{100, 40, 450, 560};

// The window's far corner is at (550, 600) units, and that corner times the factor must lie inside
// the area. At 2.0 it needs 1200 pixels of height, too many for 1080; at 1.75 it needs 1050. In
// the panel row the top edge lands at 80, above the area's 100, and lowering the factor only moves
// it further up, so the result drops to 1.0.
const FitCase kFitCases[] = {
    {"AFactorThatFitsIsKept", 1.5, {0, 0, 1920, 1080}, 1.5},
    {"EachStepIsAQuarterDown", 2.0, {0, 0, 1920, 1080}, 1.75},
    {"AFactorBetweenQuartersStepsToTheQuarterBelow", 1.6, {0, 0, 1024, 800}, 1.25},
    {"ExactlyFillingTheAreaFits", 2.0, {0, 0, 1100, 1200}, 2.0},
    {"OnePixelShortLowersIt", 2.0, {0, 0, 1100, 1199}, 1.75},
    {"TheWidthCountsToo", 3.0, {0, 0, 1200, 4000}, 2.0},
    {"NeverBelowOne", 4.0, {0, 0, 320, 240}, 1.0},
    {"AnAreaBelowAPanelMustHoldTheWindowsTop", 2.0, {0, 100, 1920, 1000}, 1.0},
    {"OneStaysOne", 1.0, {0, 0, 640, 480}, 1.0},
};

void PrintTo(const FitCase& c, std::ostream* os) { *os << c.name; }

class ScaleFitIntoTest : public ::testing::TestWithParam<FitCase> {};

TEST_P(ScaleFitIntoTest, FactorIsLoweredUntilTheWindowFits) {
  EXPECT_DOUBLE_EQ(display_scale::FitInto(GetParam().factor, kWindow, GetParam().area),
                   GetParam().fitted);
}

INSTANTIATE_TEST_SUITE_P(Areas, ScaleFitIntoTest, ::testing::ValuesIn(kFitCases),
                         [](const ::testing::TestParamInfo<FitCase>& info) {
                           return std::string(info.param.name);
                         });

// The user's override is read from the variable the program named, and from
// no other.
TEST(DisplayScaleSettingsTest, TheOverrideComesFromTheProgramsOwnVariable) {
  const ProgramIdentity before = TheProgramIdentity();
  setenv("PROBE_APP_SCALE", "2", 1);
  // A decoy: were this variable read instead, the result would be "3".
  setenv("TABULANT_SCALE", "3", 1);
  ProgramIdentity probe;
  probe.scaleVariable = "PROBE_APP_SCALE";
  SetProgramIdentity(probe);
  EXPECT_EQ(display_scale::Read(nullptr).programScale, "2");
  // Both variables are still set here, so an empty result shows that an identity naming no
  // variable gets no override.
  SetProgramIdentity(ProgramIdentity());
  EXPECT_EQ(display_scale::Read(nullptr).programScale, std::nullopt);
  // The checks above are EXPECT, not ASSERT, so a failure still reaches this cleanup and later
  // tests see the earlier identity.
  SetProgramIdentity(before);
  unsetenv("PROBE_APP_SCALE");
  unsetenv("TABULANT_SCALE");
}

}  // namespace
