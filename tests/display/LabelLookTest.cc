// The window's labels as the FLTK display draws them, measured with the
// fonts installed, on a real X server: the faces chosen per label, at each
// scale factor, and cutting long list names.
#include <gtest/gtest.h>

#include <FL/Fl.H>
#include <FL/fl_draw.H>
#include <FL/x.H>

#include <cstdlib>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "platform/interface/fltk/LabelFit.h"
#include "platform/interface/fltk/Look.h"
#include "tests/app/AppFixture.h"
#include "tests/support/XServer.h"
#include "ui/myWindow.h"

namespace {

// One X connection for the whole program, as the display has.
class Screen : public ::testing::Environment {
 public:
  // DISPLAY has to be set before fl_open_display, which reads it to find the server. A fatal
  // failure here makes gtest skip the tests, so none of them measures text without a connection.
  void SetUp() override {
    screen_ = std::make_unique<XServer>();
    ASSERT_TRUE(screen_->Ready()) << "Xvfb did not start";
    setenv("DISPLAY", screen_->Display().c_str(), 1);
    fl_open_display();
    ASSERT_NE(fl_display, nullptr);
    look::Install();
  }
  void TearDown() override {
    // FLTK's connection is closed while the server still runs, because Xlib by default ends the
    // whole program when it loses its server.
    fl_close_display();
    screen_.reset();
  }

 private:
  std::unique_ptr<XServer> screen_;
};

// gtest takes ownership of the Screen and deletes it. The variable is there so that the
// registration runs during static initialization, before the tests start.
const auto* const kScreen = ::testing::AddGlobalTestEnvironment(new Screen);

// The family FLTK was given for a face (its name without the style mark).
std::string FamilyOf(look::Face face) { return std::string(Fl::get_font(face.font)).substr(1); }

struct ScaleCase {
  const char* name;
  double factor;
};

// gtest calls this to show a parameter in its messages, in place of dumping the struct's bytes.
void PrintTo(const ScaleCase& c, std::ostream* os) { *os << c.name; }

class LabelLookTest : public AppTest, public ::testing::WithParamInterface<ScaleCase> {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    // The factor is set before the window is made and its labels are fitted, so both happen at the
    // same scale.
    look::SetScale(GetParam().factor);
    // The window as the display receives it, from the headless display.
    (new myWindow())->Show();
    display_id id = display().WaitForWindow("Tabulant");
    ASSERT_NE(id, 0u);
    WindowState state;
    ASSERT_TRUE(display().GetWindow(id, &state));
    // The tests work on this copy, so the window can be gone before any fitting starts.
    views = state.views;
    ASSERT_EQ(display().CloseWindow(id), B_OK);
    ASSERT_TRUE(display().WaitForWindowGone(id));
  }
  void TearDown() override {
    // The scale outlives the fixture, so it goes back to 1 for tests that run later in the same
    // program.
    look::SetScale(1);
    AppTest::TearDown();
  }
  std::vector<ViewState> views;
};

// Fits all views in one call, then measures each labelled one again with the face it was given, so
// the result is checked against the real font width.
TEST_P(LabelLookTest, EveryLabelFitsAtTheNominalSizeOneFacePerRole) {
  const int nominal = look::Px(look::kFontSize);
  std::map<display_id, look::Face> faces = label_fit::FitLabels(views);
  std::map<label_fit::Role, std::vector<std::string>> roles;
  int labels = 0;
  for (const ViewState& view : views) {
    if (view.label.empty()) continue;
    ++labels;
    // Indexing the map would insert a default face for a missing id, so presence is checked first.
    ASSERT_EQ(faces.count(view.id), 1u) << view.label;
    look::Face face = faces[view.id];
    EXPECT_EQ(face.size, nominal) << "\"" << view.label << "\" drawn smaller";
    EXPECT_EQ(FamilyOf(face), "Liberation Sans Narrow") << view.label;
    // FLTK font names start with a style mark: 'B' for bold, a space for plain.
    EXPECT_EQ(Fl::get_font(face.font)[0], view.font.IsBold() ? 'B' : ' ') << view.label;
    // fl_width measures in the current font, so the face has to be selected first.
    look::Use(face);
    EXPECT_LE(fl_width(view.label.c_str()), label_fit::LabelRoom(view))
        << "\"" << view.label << "\" does not fit its frame";
    roles[label_fit::RoleOf(view.kind)].push_back(view.label);
  }
  // The counts below, 4 + 4 + 7 + 3 + 3, make 21 as well, so no label can belong to a further
  // role.
  EXPECT_EQ(labels, 21);
  EXPECT_EQ(roles[label_fit::Role::kBox].size(), 4u);
  EXPECT_EQ(roles[label_fit::Role::kStringView].size(), 4u);
  EXPECT_EQ(roles[label_fit::Role::kButton].size(), 7u);
  EXPECT_EQ(roles[label_fit::Role::kMark].size(), 3u);
  EXPECT_EQ(roles[label_fit::Role::kTextControl].size(), 3u);
}

// A label that cannot fit takes its whole role down with it, never itself alone.
TEST_P(LabelLookTest, ALabelTooLongForItsFrameShrinksItsWholeRole) {
  for (ViewState& view : views) {
    if (view.name == "sepCharsExplanation") view.label = "(leave this field empty to use a TAB)";
  }
  std::map<display_id, look::Face> faces = label_fit::FitLabels(views);
  // Zero means no string view was seen yet; the first one sets the size that the others must
  // share.
  int stringViewSize = 0;
  for (const ViewState& view : views) {
    if (view.label.empty()) continue;
    const int size = faces[view.id].size;
    look::Use(faces[view.id]);
    EXPECT_LE(fl_width(view.label.c_str()), label_fit::LabelRoom(view)) << view.label;
    if (view.kind == ViewKind::kStringView) {
      if (stringViewSize == 0) stringViewSize = size;
      EXPECT_EQ(size, stringViewSize) << view.label;
    } else {
      EXPECT_EQ(size, look::Px(look::kFontSize)) << view.label << ": another role changed";
    }
  }
  // Without this check the test would also pass if the longer label had changed nothing.
  EXPECT_LT(stringViewSize, look::Px(look::kFontSize));
}

const ScaleCase kFactors[] = {{"One", 1.0}, {"OneAndAHalf", 1.5}, {"Two", 2.0}};

INSTANTIATE_TEST_SUITE_P(Factors, LabelLookTest, ::testing::ValuesIn(kFactors),
                         [](const ::testing::TestParamInfo<ScaleCase>& info) {
                           // The name becomes the end of the test's name, where gtest accepts only
                           // letters, digits and underscores, and each must be unique: hence
                           // OneAndAHalf, not 1.5.
                           return std::string(info.param.name);
                         });

struct CutCase {
  const char* name;
  std::string text;
  int room;  // pixels
  bool whole;  // shown as it is; otherwise cut, ending with the ellipsis
};

void PrintTo(const CutCase& c, std::ostream* os) { *os << c.name; }

class EllipsisTest : public ::testing::TestWithParam<CutCase> {};

// The single character U+2026, three bytes long in UTF-8.
const std::string kEllipsis = "\xE2\x80\xA6";

// Splits a cut name into the kept part and the ellipsis, then shows that the kept part begins the
// text, that the result fits, and that a longer beginning would not.
TEST_P(EllipsisTest, ANameShowsWholeOrCutAfterAWholeCharacter) {
  const CutCase& c = GetParam();
  look::Use(look::FaceFor(*be_plain_font));
  std::string shown = look::Ellipsized(c.text, c.room);
  if (c.whole) {
    EXPECT_EQ(shown, c.text);
    return;
  }
  // Guards the subtraction below, which would wrap around for a shorter string.
  ASSERT_GE(shown.size(), kEllipsis.size());
  std::string kept = shown.substr(0, shown.size() - kEllipsis.size());
  EXPECT_EQ(shown.substr(kept.size()), kEllipsis);
  EXPECT_EQ(c.text.compare(0, kept.size(), kept), 0) << "not a beginning of the text";
  EXPECT_LE(fl_width(shown.c_str()), c.room);
  // One character more would not fit.
  size_t next = kept.size() + 1;
  while (next < c.text.size() && (static_cast<unsigned char>(c.text[next]) & 0xC0) == 0x80) ++next;
  // The loop above steps over continuation bytes (10xxxxxx), so next ends on a character boundary.
  // With three two-byte letters kept, kept.size() is 6, next starts at 7, inside the fourth
  // letter, and moves to 8.
  EXPECT_GT(fl_width((c.text.substr(0, next) + kEllipsis).c_str()), c.room);
  // Whole UTF-8 characters only: the cut is never inside one.
  ASSERT_LT(kept.size(), c.text.size());
  // The first byte left out must begin a character; a continuation byte there would mean that the
  // cut split one.
  EXPECT_NE(static_cast<unsigned char>(c.text[kept.size()]) & 0xC0, 0x80);
}

const CutCase kCuts[] = {
    {"ShortNameStaysWhole", "Title", 122, true},
    {"EmptyNameStaysEmpty", "", 122, true},
    {"LongNameIsCut", "A very long attribute name that will not fit", 122, false},
    {"CutKeepsAccentedLettersWhole", "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"
                                     "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"
                                     "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9",
     60, false},
};

INSTANTIATE_TEST_SUITE_P(Names, EllipsisTest, ::testing::ValuesIn(kCuts),
                         [](const ::testing::TestParamInfo<CutCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
