// The real image on a real X server: a person's clicks, typing and keys,
// and the output file compared byte for byte.
//
// The fixture files are passed one by one, so the rows come in argument
// order. Each file brings at most one attribute name that no earlier file
// has, so the columns come in a known order whatever order the file system
// lists a file's attributes in: Title, Year, user.xdg.comment, Read.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <sys/xattr.h>
#include <unistd.h>

#include <cstdio>

#include "tests/e2e/TabulantSession.h"
#include "tests/support/ChangeTimes.h"
#include "tests/support/XServer.h"

namespace {

// Places in the window's content, where a person would click.
struct Point {
  int x;
  int y;
};

constexpr int kRowHeight = 17;
constexpr int kFirstRowMiddle = 53;
Point ActiveRow(int index) { return {60, kFirstRowMiddle + index * kRowHeight}; }
Point InactiveRow(int index) { return {320, kFirstRowMiddle + index * kRowHeight}; }

constexpr Point kEnableButton{215, 60};
constexpr Point kDisableButton{215, 100};
constexpr Point kToggleButton{215, 140};
constexpr Point kCsvButton{50, 330};
constexpr Point kHtmlButton{50, 360};
constexpr Point kSeparatorField{265, 320};
constexpr Point kEmptyFieldField{265, 340};
constexpr Point kListFilenamesBox{60, 405};
constexpr Point kOutfileField{225, 430};
constexpr Point kGoButton{215, 500};
constexpr Point kAboutButton{190, 540};

constexpr int kWindowLeft = 100;
constexpr int kWindowTop = 40;
constexpr int kWindowWidth = 450;
constexpr int kWindowHeight = 560;

const std::vector<std::string> kFixtureFiles{"a.txt", "b.txt", "c.txt", "d.txt"};

// Stands for the output path in the expected texts and the typed steps.
const std::string kOutPlaceholder = "@OUT@";

std::string Replaced(std::string text, const std::string& what, const std::string& with) {
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at)) {
    text.replace(at, what.size(), with);
    at += with.size();
  }
  return text;
}

// What a user does, one step at a time.
struct Step {
  enum Kind { kClick, kCtrlClick, kType };
  Kind kind;
  Point at;
  std::string text = "";  // kType: the field's new text
  bool commit = true;     // kType: pressed Enter after it
};

Step Click(Point at) { return {Step::kClick, at}; }
Step CtrlClick(Point at) { return {Step::kCtrlClick, at}; }
Step TypeInto(Point at, std::string text, bool commit = true) {
  return {Step::kType, at, std::move(text), commit};
}
Step TypeOutputPath() { return TypeInto(kOutfileField, kOutPlaceholder); }

class EndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(screen_.Ready()) << "Xvfb did not start";
    ASSERT_TRUE(session_.Ready()) << "no temporary folder";
    ASSERT_TRUE(session_.MakeFile("a.txt", "first\n"));
    ASSERT_TRUE(session_.MakeFile("b.txt", "second\n"));
    ASSERT_TRUE(session_.MakeFile("c.txt", "third\n"));
    ASSERT_TRUE(session_.MakeFile("d.txt", "fourth\n"));
    ASSERT_TRUE(session_.SetTypedAttribute("a.txt", "Title", "CSTR", "Fish & Chips"));
    ASSERT_TRUE(session_.SetTypedAttribute("b.txt", "Title", "CSTR", "B\xC3\xAAta"));
    ASSERT_TRUE(session_.SetTypedAttribute("b.txt", "Year", "LONG", "2005"));
    ASSERT_TRUE(session_.SetTypedAttribute("c.txt", "Year", "LONG", "-7"));
    ASSERT_TRUE(session_.SetPlainAttribute("c.txt", "user.xdg.comment", "third file"));
    ASSERT_TRUE(session_.SetTypedAttribute("d.txt", "Title", "CSTR", "Delta"));
    ASSERT_TRUE(session_.SetTypedAttribute("d.txt", "Read", "BOOL", "true"));
  }

  void TearDown() override {
    // Nothing here makes the program complain; a sanitizer's report of a
    // fault in the instance lands here too.
    EXPECT_EQ(session_.ErrorOutput(), "");
    if (HasFailure()) {
      const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
      std::string name = Replaced(std::string(test->test_suite_name()) + "." + test->name(),
                                  "/", "_");
      screen_.Screenshot(0, std::string(ARTIFACT_DIR) + "/e2e-failure-" + name + ".png");
    }
  }

  std::vector<std::string> Paths(const std::vector<std::string>& names) const {
    std::vector<std::string> paths;
    for (const std::string& name : names) paths.push_back(session_.PathOf(name));
    return paths;
  }

  // Runs the image on the files as a file manager would; the new window.
  WindowId Open(const std::vector<std::string>& names = kFixtureFiles) {
    size_t shown = screen_.Windows("Tabulant").size();
    EXPECT_EQ(session_.Launch(Paths(names)), 0) << session_.ErrorOutput();
    std::vector<WindowId> windows = screen_.WaitForWindows("Tabulant", shown + 1);
    EXPECT_EQ(windows.size(), shown + 1) << "no new window";
    return windows.size() == shown + 1 ? windows.back() : 0;
  }

  void Do(WindowId window, const Step& step) {
    switch (step.kind) {
      case Step::kClick:
        ASSERT_TRUE(screen_.ClickIn(window, step.at.x, step.at.y));
        break;
      case Step::kCtrlClick:
        ASSERT_TRUE(screen_.ClickIn(window, step.at.x, step.at.y, 1, "ctrl"));
        break;
      case Step::kType:
        ASSERT_TRUE(screen_.ClickIn(window, step.at.x, step.at.y));
        ASSERT_TRUE(screen_.Keys(window, {"ctrl+a", "BackSpace"}));
        ASSERT_TRUE(screen_.Type(window, Replaced(step.text, kOutPlaceholder, OutPath())));
        if (step.commit) {
          ASSERT_TRUE(screen_.Keys(window, {"Return"}));
        }
        break;
    }
  }

  // Presses "Go!" and waits until the instance has written and ended.
  void PressGo(WindowId window) {
    ASSERT_TRUE(screen_.ClickIn(window, kGoButton.x, kGoButton.y));
    ASSERT_TRUE(session_.WaitForNoInstance()) << "the instance did not end after Go!";
  }

  std::string OutPath() const { return session_.PathOf("table.out"); }

  XServer screen_;
  TabulantSession session_{TABULANT_PATH, TBT_ATTR_PATH, screen_.Display()};
};

// The raw "BEOS:TYPE" value: the text type's code in host order, the text
// and its NUL.
std::string TypeAttributeValue(const std::string& mimeType) {
  const uint32_t code = 'CSTR';
  std::string raw(sizeof code, '\0');
  std::memcpy(raw.data(), &code, sizeof code);
  return raw + mimeType + std::string(1, '\0');
}

const char kTsv[] =
    "File\tTitle\tYear\tuser.xdg.comment\tRead\n"
    "a.txt\tFish & Chips\t \t \t \n"
    "b.txt\tB\xC3\xAAta\t2005\t \t \n"
    "c.txt\t \t-7\tthird file\t \n"
    "d.txt\tDelta\t \t \ttrue";

const char kHtml[] =
    "<HTML>\n<HEAD>\n<TITLE>@OUT@</TITLE>\n</HEAD>\n<BODY>\n<TABLE BORDER=1>\n"
    "<TR><TD>File</TD><TD>Title</TD><TD>Year</TD><TD>user.xdg.comment</TD><TD>Read</TD></TR>\n"
    "<TR><TD>a.txt</TD><TD>Fish &amp; Chips</TD><TD>&nbsp;</TD><TD>&nbsp;</TD><TD>&nbsp;</TD></TR>\n"
    "<TR><TD>b.txt</TD><TD>B\xC3\xAAta</TD><TD>2005</TD><TD>&nbsp;</TD><TD>&nbsp;</TD></TR>\n"
    "<TR><TD>c.txt</TD><TD>&nbsp;</TD><TD>-7</TD><TD>third file</TD><TD>&nbsp;</TD></TR>\n"
    "<TR><TD>d.txt</TD><TD>Delta</TD><TD>&nbsp;</TD><TD>&nbsp;</TD><TD>true</TD></TR>\n"
    "</BODY>\n</HTML>";

struct ExportCase {
  const char* name;
  std::vector<Step> steps;
  std::string expected;  // kOutPlaceholder stands for the output path
  const char* mimeType;
};

const ExportCase kExportCases[] = {
    {"DefaultTabSeparated", {TypeOutputPath()}, kTsv, "text/plain"},
    {"OutputPathCommittedByLeavingTheField",
     {TypeInto(kOutfileField, kOutPlaceholder, /*commit=*/false)},
     kTsv,
     "text/plain"},
    {"HtmlTable", {TypeOutputPath(), Click(kHtmlButton)}, kHtml, "text/html"},
    {"HtmlTableIgnoresTheSeparatedValueTexts",
     {TypeOutputPath(), TypeInto(kSeparatorField, ";"), TypeInto(kEmptyFieldField, "-"),
      Click(kHtmlButton)},
     kHtml,
     "text/html"},
    {"BackToSeparatedValuesAfterHtml",
     {TypeOutputPath(), Click(kHtmlButton), Click(kCsvButton)},
     kTsv,
     "text/plain"},
    {"FileNamesOff",
     {TypeOutputPath(), Click(kListFilenamesBox)},
     "Title\tYear\tuser.xdg.comment\tRead\n"
     "Fish & Chips\t \t \t \n"
     "B\xC3\xAAta\t2005\t \t \n"
     " \t-7\tthird file\t \n"
     "Delta\t \t \ttrue",
     "text/plain"},
    // The empty-field text is never committed: Go still takes it.
    {"TypedSeparatorAndEmptyFieldText",
     {TypeOutputPath(), TypeInto(kSeparatorField, ";"),
      TypeInto(kEmptyFieldField, "n/a", /*commit=*/false)},
     "File;Title;Year;user.xdg.comment;Read\n"
     "a.txt;Fish & Chips;n/a;n/a;n/a\n"
     "b.txt;B\xC3\xAAta;2005;n/a;n/a\n"
     "c.txt;n/a;-7;third file;n/a\n"
     "d.txt;Delta;n/a;n/a;true",
     "text/plain"},
    {"DisabledAttribute",
     {TypeOutputPath(), Click(ActiveRow(1)), Click(kDisableButton)},
     "File\tTitle\tuser.xdg.comment\tRead\n"
     "a.txt\tFish & Chips\t \t \n"
     "b.txt\tB\xC3\xAAta\t \t \n"
     "c.txt\t \tthird file\t \n"
     "d.txt\tDelta\t \ttrue",
     "text/plain"},
    {"TwoRowsSelectedWithCtrlAndDisabled",
     {TypeOutputPath(), Click(ActiveRow(0)), CtrlClick(ActiveRow(2)), Click(kDisableButton)},
     "File\tYear\tRead\n"
     "a.txt\t \t \n"
     "b.txt\t2005\t \n"
     "c.txt\t-7\t \n"
     "d.txt\t \ttrue",
     "text/plain"},
    // Year and then Title go over; Title comes back after the others.
    {"DisabledThenEnabledAgain",
     {TypeOutputPath(), Click(ActiveRow(1)), Click(kDisableButton), Click(ActiveRow(0)),
      Click(kDisableButton), Click(InactiveRow(1)), Click(kEnableButton)},
     "File\tuser.xdg.comment\tRead\tTitle\n"
     "a.txt\t \t \tFish & Chips\n"
     "b.txt\t \t \tB\xC3\xAAta\n"
     "c.txt\tthird file\t \t \n"
     "d.txt\t \ttrue\tDelta",
     "text/plain"},
    {"ToggleLeavesNoAttribute",
     {TypeOutputPath(), Click(kToggleButton)},
     "File\na.txt\nb.txt\nc.txt\nd.txt",
     "text/plain"},
    // The first Toggle gathers every name after Year; the second brings
    // them back in that order.
    {"ToggleTwiceAfterDisable",
     {TypeOutputPath(), Click(ActiveRow(1)), Click(kDisableButton), Click(kToggleButton),
      Click(kToggleButton)},
     "File\tYear\tTitle\tuser.xdg.comment\tRead\n"
     "a.txt\t \tFish & Chips\t \t \n"
     "b.txt\t2005\tB\xC3\xAAta\t \t \n"
     "c.txt\t-7\t \tthird file\t \n"
     "d.txt\t \tDelta\t \ttrue",
     "text/plain"},
};

void PrintTo(const ExportCase& c, std::ostream* os) { *os << c.name; }

class ExportTest : public EndToEnd, public ::testing::WithParamInterface<ExportCase> {};

TEST_P(ExportTest, WritesTheOutputFile) {
  const ExportCase& c = GetParam();
  WindowId window = Open();
  ASSERT_NE(window, 0u);
  for (const Step& step : c.steps) {
    ASSERT_NO_FATAL_FAILURE(Do(window, step));
  }
  ASSERT_NO_FATAL_FAILURE(PressGo(window));
  EXPECT_TRUE(screen_.Windows("Tabulant").empty());
  ASSERT_TRUE(TabulantSession::Exists(OutPath())) << "no output file";
  EXPECT_EQ(ReadWholeFile(OutPath()), Replaced(c.expected, kOutPlaceholder, OutPath()));
  std::string type;
  ASSERT_TRUE(TabulantSession::ReadXattr(OutPath(), "user.haiku.BEOS:TYPE", &type));
  EXPECT_EQ(type, TypeAttributeValue(c.mimeType));
}

INSTANTIATE_TEST_SUITE_P(Cases, ExportTest, ::testing::ValuesIn(kExportCases),
                         [](const ::testing::TestParamInfo<ExportCase>& info) {
                           return std::string(info.param.name);
                         });

// Files changed after the window opened show what they hold at Go!: a value
// changed, a file replaced by another of the same name, a value removed and
// a file removed (its line for each column printed), although the window
// read every value before.
TEST_F(EndToEnd, FilesChangedAfterTheWindowOpenedShowTheirValuesAtGo) {
  WaitPastChangeTimes(Paths(kFixtureFiles));
  WindowId window = Open();
  ASSERT_NE(window, 0u);
  ASSERT_TRUE(session_.SetTypedAttribute("a.txt", "Title", "CSTR", "Fish & Peas"));
  ASSERT_TRUE(session_.MakeFile("other.txt", "another\n"));
  ASSERT_TRUE(session_.SetTypedAttribute("other.txt", "Title", "CSTR", "Other"));
  ASSERT_EQ(0, std::rename(session_.PathOf("other.txt").c_str(), session_.PathOf("b.txt").c_str()));
  ASSERT_EQ(0, removexattr(session_.PathOf("c.txt").c_str(), "user.xdg.comment"));
  ASSERT_EQ(0, unlink(session_.PathOf("d.txt").c_str()));

  ASSERT_NO_FATAL_FAILURE(Do(window, TypeOutputPath()));
  ASSERT_NO_FATAL_FAILURE(PressGo(window));
  EXPECT_EQ(ReadWholeFile(OutPath()),
            "File\tTitle\tYear\tuser.xdg.comment\tRead\n"
            "a.txt\tFish & Peas\t \t \t \n"
            "b.txt\tOther\t \t \t \n"
            "c.txt\t \t-7\t \t \n"
            "d.txt\t \t \t \t ");
  const std::string output = session_.Output();
  size_t lines = 0;
  for (size_t at = output.find("Entry does not exist."); at != std::string::npos;
       at = output.find("Entry does not exist.", at + 1)) {
    lines++;
  }
  EXPECT_EQ(lines, 4u) << output;
}

// Inside the lists, clear of their borders: where a row's text shows.
constexpr int kRowInkInset = 4;
constexpr int kRowInkWidth = 110;
constexpr int kRowInkHeight = 12;
constexpr int kActiveListLeft = 10;
constexpr int kInactiveListLeft = 270;

// Whether a row of a list shows text in a picture of the window.
bool RowShowsText(const std::string& picture, int listLeft, int row) {
  double darkest =
      XServer::DarkestIn(picture, listLeft + kRowInkInset,
                         kFirstRowMiddle - kRowInkHeight / 2 + row * kRowHeight, kRowInkWidth,
                         kRowInkHeight);
  EXPECT_GE(darkest, 0.0) << "cannot read " << picture;
  return darkest >= 0.0 && darkest < 0.5;
}

TEST_F(EndToEnd, WindowOpensAtItsPlaceAndAClickedRowMovesOnDisable) {
  WindowId window = Open();
  ASSERT_NE(window, 0u);
  WindowGeometry geometry = screen_.Geometry(window);
  EXPECT_EQ(geometry.x, kWindowLeft);
  EXPECT_EQ(geometry.y, kWindowTop);
  EXPECT_EQ(geometry.width, kWindowWidth);
  EXPECT_EQ(geometry.height, kWindowHeight);

  // The catalogue fills four rows of "Attributes to be listed:".
  const std::string opened = std::string(ARTIFACT_DIR) + "/e2e-window.png";
  ASSERT_TRUE(screen_.Screenshot(window, opened));
  for (int row = 0; row < 4; row++) EXPECT_TRUE(RowShowsText(opened, kActiveListLeft, row)) << row;
  EXPECT_FALSE(RowShowsText(opened, kActiveListLeft, 4));
  EXPECT_FALSE(RowShowsText(opened, kInactiveListLeft, 0));

  ASSERT_TRUE(screen_.ClickIn(window, ActiveRow(1).x, ActiveRow(1).y));
  ASSERT_TRUE(screen_.ClickIn(window, kDisableButton.x, kDisableButton.y));
  // The display shows the model once the window has handled the click; the
  // picture is taken again until it does, within a bound.
  const std::string moved = session_.PathOf("moved.png");
  bool shown = false;
  for (int attempt = 0; attempt < 50 && !shown; attempt++) {
    ASSERT_TRUE(screen_.Screenshot(window, moved));
    shown = RowShowsText(moved, kInactiveListLeft, 0) && !RowShowsText(moved, kActiveListLeft, 3);
  }
  EXPECT_TRUE(shown) << "the clicked row did not move to \"Deactivated attributes:\"";
  EXPECT_TRUE(RowShowsText(moved, kActiveListLeft, 2));
  EXPECT_FALSE(RowShowsText(moved, kInactiveListLeft, 1));
}

TEST_F(EndToEnd, DoubleClickOnAnActiveRowInvokesIt) {
  WindowId window = Open();
  ASSERT_NE(window, 0u);
  ASSERT_TRUE(screen_.ClickIn(window, ActiveRow(0).x, ActiveRow(0).y, 2));
  WindowId alert = screen_.WaitForWindow("invoc_alert");
  ASSERT_NE(alert, 0u) << "no invoc_alert";
  EXPECT_EQ(session_.Output(), "Item was invoked\n");
  ASSERT_TRUE(screen_.Keys(alert, {"Return"}));
  EXPECT_TRUE(screen_.WaitForNoWindow("invoc_alert"));

  // A row of "Deactivated attributes:" invokes nothing: after double-clicks
  // there and then on an active row, the output holds one line more.
  ASSERT_TRUE(screen_.ClickIn(window, ActiveRow(3).x, ActiveRow(3).y));
  ASSERT_TRUE(screen_.ClickIn(window, kDisableButton.x, kDisableButton.y));
  ASSERT_TRUE(screen_.ClickIn(window, InactiveRow(0).x, InactiveRow(0).y, 2));
  ASSERT_TRUE(screen_.ClickIn(window, ActiveRow(0).x, ActiveRow(0).y, 2));
  alert = screen_.WaitForWindow("invoc_alert");
  ASSERT_NE(alert, 0u) << "no invoc_alert for the second active double-click";
  EXPECT_EQ(session_.Output(), "Item was invoked\nItem was invoked\n");
  ASSERT_TRUE(screen_.Keys(alert, {"Return"}));
  EXPECT_TRUE(screen_.WaitForNoWindow("invoc_alert"));
  EXPECT_EQ(screen_.Windows("Tabulant").size(), 1u);
  EXPECT_EQ(session_.Instances().size(), 1u);
}

// While "About ..." is open, clicks on the window go nowhere: a row with
// "Disable >>" and then "Go!" change nothing once the alert is answered.
TEST_F(EndToEnd, ClicksOnTheWindowWhileAboutIsOpenAreDropped) {
  WindowId window = Open();
  ASSERT_NE(window, 0u);
  ASSERT_NO_FATAL_FAILURE(Do(window, TypeOutputPath()));
  ASSERT_NO_FATAL_FAILURE(Do(window, Click(kAboutButton)));
  WindowId alert = screen_.WaitForWindow("About");
  ASSERT_NE(alert, 0u) << "no About alert";
  for (Point at : {ActiveRow(1), kDisableButton, kGoButton}) {
    ASSERT_NO_FATAL_FAILURE(Do(window, Click(at)));
  }
  ASSERT_TRUE(screen_.Keys(alert, {"Return"}));
  EXPECT_TRUE(screen_.WaitForNoWindow("About"));
  EXPECT_FALSE(TabulantSession::Exists(OutPath())) << "the Go! made during the alert ran";
  ASSERT_NO_FATAL_FAILURE(PressGo(window));
  EXPECT_EQ(ReadWholeFile(OutPath()), kTsv) << "the Disable made during the alert ran";
}

TEST_F(EndToEnd, WriteFailureShowsTheAlertAndEnds) {
  WindowId window = Open();
  ASSERT_NE(window, 0u);
  const std::string unreachable = session_.PathOf("missing/table.out");
  ASSERT_NO_FATAL_FAILURE(Do(window, TypeInto(kOutfileField, unreachable)));
  ASSERT_TRUE(screen_.ClickIn(window, kGoButton.x, kGoButton.y));
  WindowId alert = screen_.WaitForWindow("outfile_create_fail");
  ASSERT_NE(alert, 0u) << "no outfile_create_fail alert";
  EXPECT_FALSE(session_.Instances().empty()) << "ended before the alert was answered";
  ASSERT_TRUE(screen_.Keys(alert, {"Return"}));
  EXPECT_TRUE(session_.WaitForNoInstance()) << "the instance did not end after the alert";
  EXPECT_FALSE(TabulantSession::Exists(session_.PathOf("missing")));
}

// A file already at the typed path is replaced only once the user says so:
// Escape keeps the file and the window, which goes on working; Return
// replaces the file with the table.
TEST_F(EndToEnd, ExistingOutputIsReplacedOnlyOnceConfirmed) {
  ASSERT_TRUE(session_.MakeFile("table.out", "my notes\n"));
  WindowId window = Open();
  ASSERT_NE(window, 0u);
  ASSERT_NO_FATAL_FAILURE(Do(window, TypeOutputPath()));
  ASSERT_TRUE(screen_.ClickIn(window, kGoButton.x, kGoButton.y));
  WindowId question = screen_.WaitForWindow("outfile_exists_alert");
  ASSERT_NE(question, 0u) << "no outfile_exists_alert";
  ASSERT_TRUE(screen_.Keys(question, {"Escape"}));
  EXPECT_TRUE(screen_.WaitForNoWindow("outfile_exists_alert"));
  EXPECT_EQ(ReadWholeFile(OutPath()), "my notes\n");
  EXPECT_EQ(session_.Instances().size(), 1u);

  ASSERT_NO_FATAL_FAILURE(Do(window, Click(kToggleButton)));
  ASSERT_TRUE(screen_.ClickIn(window, kGoButton.x, kGoButton.y));
  question = screen_.WaitForWindow("outfile_exists_alert");
  ASSERT_NE(question, 0u) << "no outfile_exists_alert the second time";
  ASSERT_TRUE(screen_.Keys(question, {"Return"}));
  ASSERT_TRUE(session_.WaitForNoInstance()) << "the instance did not end after Replace";
  EXPECT_EQ(ReadWholeFile(OutPath()), "File\na.txt\nb.txt\nc.txt\nd.txt");
}

TEST_F(EndToEnd, SecondInvocationOpensASecondWindowInTheSameInstance) {
  WindowId first = Open({"a.txt"});
  ASSERT_NE(first, 0u);
  pid_t instance = session_.WaitForInstance();
  ASSERT_NE(instance, 0);
  WindowId second = Open({"b.txt"});
  ASSERT_NE(second, 0u);
  EXPECT_NE(first, second);
  EXPECT_EQ(screen_.Windows("Tabulant").size(), 2u);
  EXPECT_EQ(session_.Instances(), std::vector<pid_t>{instance});

  // The second window lists both selections' names and exports the second
  // selection; its Go ends the whole instance.
  ASSERT_NO_FATAL_FAILURE(Do(second, TypeOutputPath()));
  ASSERT_NO_FATAL_FAILURE(PressGo(second));
  EXPECT_TRUE(screen_.Windows("Tabulant").empty());
  EXPECT_EQ(ReadWholeFile(OutPath()), "File\tTitle\tYear\nb.txt\tB\xC3\xAAta\t2005");
}

TEST_F(EndToEnd, CloseBoxEndsTheInstanceWithoutWriting) {
  WindowId window = Open();
  ASSERT_NE(window, 0u);
  ASSERT_NE(session_.WaitForInstance(), 0);
  ASSERT_EQ(screen_.Run({CLOSE_WINDOW_PATH, std::to_string(window)}), 0);
  EXPECT_TRUE(screen_.WaitForNoWindow("Tabulant"));
  EXPECT_TRUE(session_.WaitForNoInstance()) << "the instance did not end after the close box";
  EXPECT_FALSE(TabulantSession::Exists(session_.Home() + "/Desktop"));
}

TEST_F(EndToEnd, NoArgumentShowsTheAlertAndEscapeEnds) {
  EXPECT_EQ(session_.Launch({}), 0);
  WindowId alert = screen_.WaitForWindow("noarg_alert");
  ASSERT_NE(alert, 0u) << "no noarg_alert";
  // Its title bar reads the program's name; the alert's own name is its role.
  EXPECT_EQ(screen_.Property(alert, "WM_NAME"), "WM_NAME(STRING) = \"Tabulant\"\n");
  EXPECT_EQ(screen_.Property(alert, "WM_WINDOW_ROLE"), "WM_WINDOW_ROLE(STRING) = \"noarg_alert\"\n");
  EXPECT_TRUE(screen_.Windows("Tabulant").empty());
  ASSERT_NE(session_.WaitForInstance(), 0);
  ASSERT_TRUE(screen_.Keys(alert, {"Escape"}));
  EXPECT_TRUE(session_.WaitForNoInstance()) << "the instance did not end after Escape";
}

}  // namespace
