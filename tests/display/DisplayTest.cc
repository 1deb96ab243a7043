// The FLTK display on a real X server (Xvfb, no window manager), driven with
// xdotool as a user would, through a small probe program (DisplayProbe.cc)
// whose window is laid out like the program's own and which prints every
// message it receives.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <thread>

#include "tests/support/ChildProcess.h"
#include "tests/support/TempFolder.h"
#include "tests/support/WaitUntil.h"
#include "tests/support/XServer.h"

namespace fs = std::filesystem;

namespace {

constexpr auto kWait = std::chrono::seconds(10);

// Where the probe's window content starts on the screen, and spots inside
// it (in window coordinates) taken from the probe's layout.
constexpr int kWindowX = 100;
constexpr int kWindowY = 40;
constexpr int kListLeft = 10;   // the active list, inside the Step 1 box
constexpr int kListTop = 45;
constexpr int kListBottom = 250;
constexpr int kBarX = 147;      // the middle of the active list's scroll bar
constexpr int kRowHeight = 17;  // a 12-pixel line and its padding

struct Spot {
  int x;
  int y;
};

Spot Row(int index) { return {kWindowX + kListLeft + 40, kWindowY + kListTop + index * kRowHeight + kRowHeight / 2}; }
Spot InWindow(int x, int y) { return {kWindowX + x, kWindowY + y}; }

class DisplayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(fScreen.Ready()) << "Xvfb did not start";
    ASSERT_NE(fFolder.Path(), "");
    fHome = fFolder.Path();
    fs::create_directories(fHome + "/run");
    fs::permissions(fHome + "/run", fs::perms::owner_all);
  }

  void TearDown() override {
    fProbe.reset();
  }

  std::map<std::string, std::string> ProbeEnvironment() const {
    auto env = fScreen.ClientEnvironment();
    env["HOME"] = fHome;
    env["XDG_RUNTIME_DIR"] = fHome + "/run";
    return env;
  }

  // Starts the probe and waits for its window (or its alert).
  unsigned long StartProbe(const std::string& mode, const std::string& windowName) {
    std::vector<std::string> argv{PROBE_PATH};
    if (!mode.empty()) argv.push_back(mode);
    fProbe = std::make_unique<ChildProcess>(argv, ProbeEnvironment());
    EXPECT_TRUE(fProbe->WaitForLine("ready", kWait)) << fProbe->ErrorOutput();
    return fScreen.WaitForWindow(windowName);
  }

  void ExpectLine(const std::string& line) {
    EXPECT_TRUE(fProbe->WaitForLine(line, kWait))
        << "no line \"" << line << "\"; got:\n" << Printed() << fProbe->ErrorOutput();
  }

  std::string Printed() const {
    std::string all;
    for (const std::string& line : fProbe->Lines()) all += "  " + line + "\n";
    return all;
  }

  void Click(Spot spot, int count = 1, const std::string& modifier = "") {
    ASSERT_TRUE(fScreen.Click(spot.x, spot.y, count, modifier));
  }

  XServer fScreen;
  TempFolder fFolder{"tbt-display", "/tmp"};
  std::string fHome;  // the folder's path
  std::unique_ptr<ChildProcess> fProbe;
};

TEST_F(DisplayTest, WindowShowsAtItsFrameWithItsTitleAndFixedSize) {
  unsigned long window = StartProbe("", "Tabulant");
  ASSERT_NE(window, 0u);
  WindowGeometry geometry = fScreen.Geometry(window);
  EXPECT_EQ(geometry.x, 100);
  EXPECT_EQ(geometry.y, 40);
  EXPECT_EQ(geometry.width, 450);
  EXPECT_EQ(geometry.height, 560);
  // Not resizable: a window manager is told the smallest and largest size are one.
  std::string hints = fScreen.Property(window, "WM_NORMAL_HINTS");
  EXPECT_NE(hints.find("minimum size: 450 by 560"), std::string::npos) << hints;
  EXPECT_NE(hints.find("maximum size: 450 by 560"), std::string::npos) << hints;
  // Closable: the window takes the window manager's close request.
  std::string protocols = fScreen.Property(window, "WM_PROTOCOLS");
  EXPECT_NE(protocols.find("WM_DELETE_WINDOW"), std::string::npos) << protocols;
  std::string picture = std::string(ARTIFACT_DIR) + "/display-window.png";
  ASSERT_TRUE(fScreen.Screenshot(window, picture));
  // Panel grey between the boxes, a white list ground.
  std::string between, ground;
  fScreen.Run({"convert", picture, "-format", "%[pixel:p{2,272}]\n", "info:"}, &between);
  fScreen.Run({"convert", picture, "-format", "%[pixel:p{125,238}]\n", "info:"}, &ground);
  EXPECT_EQ(between, "srgb(216,216,216)\n");
  EXPECT_EQ(ground, "srgb(255,255,255)\n");
}

TEST_F(DisplayTest, ListClicksSelectExtendAndInvoke) {
  ASSERT_NE(StartProbe("", "Tabulant"), 0u);
  Click(Row(2));
  ExpectLine("selection activeList=2");
  Click(Row(4), 1, "ctrl");
  ExpectLine("selection activeList=2,4");
  Click(Row(6), 1, "shift");  // from the last clicked item to this one
  ExpectLine("selection activeList=2,4,5,6");
  Click(Row(4), 1, "ctrl");  // toggles it off again
  ExpectLine("selection activeList=2,5,6");
  Click(Row(1), 2);
  ExpectLine("selection activeList=1");
  ExpectLine("invoked index=1");
}

TEST_F(DisplayTest, KeysMoveTheSelectionAndEnterInvokes) {
  ASSERT_NE(StartProbe("", "Tabulant"), 0u);
  unsigned long window = fScreen.WaitForWindow("Tabulant");
  Click(Row(0));
  ExpectLine("selection activeList=0");
  ASSERT_TRUE(fScreen.Keys(window, {"Down", "Down", "shift+Down", "Return"}));
  ExpectLine("selection activeList=1");
  ExpectLine("selection activeList=2");
  ExpectLine("selection activeList=2,3");
  ExpectLine("invoked index=2");
}

TEST_F(DisplayTest, ScrollBarScrollsItsList) {
  ASSERT_NE(StartProbe("", "Tabulant"), 0u);
  // A click in the bar's trough below the thumb pages the list down; the
  // list's top row then shows a later item.
  Click(InWindow(kBarX, kListBottom - 12));
  Click(Row(0));
  std::string line = fProbe->WaitForPrefix("selection activeList=", kWait);
  ASSERT_FALSE(line.empty()) << Printed();
  EXPECT_NE(line, "selection activeList=0") << "the list did not scroll";
}

TEST_F(DisplayTest, DraggingAnItemOnlyAsksTheListAndStartsNoDrag) {
  ASSERT_NE(StartProbe("", "Tabulant"), 0u);
  Spot from = Row(3);
  ASSERT_TRUE(fScreen.Drag(from.x, from.y, from.x + 60, from.y + 40));
  ExpectLine("selection activeList=3");
  ExpectLine("drag activeList index=3");
  // Only the one press selected anything: no drag moved the selection.
  Click(Row(5));
  ExpectLine("selection activeList=5");
  int drags = 0;
  for (const std::string& line : fProbe->Lines()) drags += line.rfind("drag ", 0) == 0;
  EXPECT_EQ(drags, 1) << Printed();
}

struct ControlClick {
  const char* name;
  Spot spot;  // in window coordinates
  const char* line;
};

TEST_F(DisplayTest, ClickingControlsSendsTheirMessages) {
  const ControlClick cases[] = {
      {"Go!", {215, 500}, "message btgo"},
      {"HTML table", {40, 360}, "message btht"},
      {"CSV format", {40, 330}, "message btcs"},
      {"List filenames?", {40, 405}, "message chfi"},
      {"<< Enable", {220, 60}, "message btac"},
  };
  ASSERT_NE(StartProbe("", "Tabulant"), 0u);
  for (const ControlClick& c : cases) {
    SCOPED_TRACE(c.name);
    Click(InWindow(c.spot.x, c.spot.y));
    ExpectLine(c.line);
  }
}

TEST_F(DisplayTest, TypedTextIsCommittedByEnterAndByLeavingTheField) {
  unsigned long window = StartProbe("", "Tabulant");
  ASSERT_NE(window, 0u);
  Click(InWindow(200, 430));  // into the outfile field
  std::vector<std::string> clear{"End"};
  clear.insert(clear.end(), 40, "BackSpace");
  ASSERT_TRUE(fScreen.Keys(window, clear));
  ASSERT_TRUE(fScreen.Type(window, "/tmp/out put.txt"));
  ASSERT_TRUE(fScreen.Keys(window, {"Return"}));
  ExpectLine("text outfileTxtCtrl=/tmp/out put.txt");
  ASSERT_TRUE(fScreen.Type(window, "2"));
  ASSERT_TRUE(fScreen.Keys(window, {"Tab"}));
  ExpectLine("text outfileTxtCtrl=/tmp/out put.txt2");
}

TEST_F(DisplayTest, KeyboardPressesTheFocusedButtonAndTabMovesOn) {
  unsigned long window = StartProbe("", "Tabulant");
  ASSERT_NE(window, 0u);
  // "Go!" holds the focus when the window opens.
  ASSERT_TRUE(fScreen.Keys(window, {"Return"}));
  ExpectLine("message btgo");
  ASSERT_TRUE(fScreen.Keys(window, {"space"}));
  ExpectLine("message btgo");
  // Then "About ...", whose alert the window's own thread waits on.
  ASSERT_TRUE(fScreen.Keys(window, {"Tab", "space"}));
  ExpectLine("message btab");
  unsigned long alert = fScreen.WaitForWindow("About");
  ASSERT_NE(alert, 0u);
  EXPECT_TRUE(fScreen.Screenshot(alert, std::string(ARTIFACT_DIR) + "/display-about-alert.png"));
  ASSERT_TRUE(fScreen.Keys(alert, {"Return"}));
  ExpectLine("alert answer=0");
  EXPECT_TRUE(fScreen.WaitForNoWindow("About"));
}

// Spots on the window clear of an alert, which opens over the window's middle.
const Spot kAboutButton = InWindow(190, 540);
const Spot kGoButton = InWindow(215, 500);
const Spot kBrowseButton = InWindow(395, 430);

// The next selection line the probe prints, for a click that shows nothing
// else came in between.
void ExpectNextSelection(ChildProcess& probe, const std::string& line) {
  EXPECT_EQ(probe.WaitForPrefix("selection activeList=", kWait), line);
}

TEST_F(DisplayTest, AnAlertDropsClicksAndKeysOnTheWindow) {
  unsigned long window = StartProbe("", "Tabulant");
  ASSERT_NE(window, 0u);
  Click(kAboutButton);
  ExpectLine("message btab");
  unsigned long alert = fScreen.WaitForWindow("About");
  ASSERT_NE(alert, 0u);
  Click(Row(3));
  Click(kGoButton);
  ASSERT_TRUE(fScreen.Keys(window, {"Down", "Return", "space"}));
  ASSERT_EQ(fScreen.Run({DELETE_WINDOW_PATH, std::to_string(window)}), 0);
  ASSERT_TRUE(fScreen.Keys(alert, {"Return"}));
  ExpectLine("alert answer=0");
  // Only what comes after the answer reaches the window.
  Click(Row(5));
  ExpectNextSelection(*fProbe, "selection activeList=5");
  for (const std::string& line : fProbe->Lines()) {
    EXPECT_NE(line, "message btgo");
    EXPECT_NE(line, "quit");
    EXPECT_EQ(line.rfind("invoked", 0), std::string::npos) << line;
  }
}

// Holding Return on an item invokes it once: the repeats neither reach the
// window behind the alert they opened nor answer that alert.
TEST_F(DisplayTest, HeldReturnOnAnItemInvokesItOnce) {
  unsigned long window = StartProbe("", "Tabulant");
  ASSERT_NE(window, 0u);
  Click(Row(1));
  ExpectLine("selection activeList=1");
  ASSERT_TRUE(fScreen.HoldKey(window, "Return", std::chrono::milliseconds(1500)));
  ExpectLine("invoked index=1");
  unsigned long alert = fScreen.WaitForWindow("invoc_alert");
  ASSERT_NE(alert, 0u);
  // A fresh press answers it, and holding that one starts nothing either.
  ASSERT_TRUE(fScreen.HoldKey(alert, "Return", std::chrono::milliseconds(1500)));
  ExpectLine("alert answer=0");
  EXPECT_TRUE(fScreen.WaitForNoWindow("invoc_alert"));
  Click(Row(2));
  ExpectNextSelection(*fProbe, "selection activeList=2");
  int invoked = 0;
  for (const std::string& line : fProbe->Lines()) invoked += line.rfind("invoked", 0) == 0;
  EXPECT_EQ(invoked, 1) << Printed();
}

// A key let go while another program had the keyboard sent its release
// there: held when the alert came up, it is forgotten once the program has
// the keyboard back, so its next press answers the alert.
TEST_F(DisplayTest, AKeyLetGoInAnotherProgramIsNotHeldHere) {
  unsigned long window = StartProbe("", "Tabulant");
  ASSERT_NE(window, 0u);
  Click(Row(1));
  ExpectLine("selection activeList=1");
  // Another program's window: a second probe.
  ChildProcess other({PROBE_PATH}, ProbeEnvironment());
  ASSERT_TRUE(other.WaitForLine("ready", kWait)) << other.ErrorOutput();
  std::vector<unsigned long> both = fScreen.WaitForWindows("Tabulant", 2);
  ASSERT_EQ(both.size(), 2u);
  const std::string elsewhere = std::to_string(both[0] == window ? both[1] : both[0]);
  ASSERT_EQ(fScreen.Run({"xdotool", "windowfocus", "--sync", std::to_string(window)}), 0);
  ASSERT_EQ(fScreen.Run({"xdotool", "keydown", "Return"}), 0);
  ExpectLine("invoked index=1");
  unsigned long alert = fScreen.WaitForWindow("invoc_alert");
  ASSERT_NE(alert, 0u);
  ASSERT_EQ(fScreen.Run({"xdotool", "windowfocus", "--sync", elsewhere}), 0);
  ASSERT_EQ(fScreen.Run({"xdotool", "keyup", "Return"}), 0);
  ASSERT_TRUE(fScreen.Keys(alert, {"Return"}));
  ExpectLine("alert answer=0");
  EXPECT_TRUE(fScreen.WaitForNoWindow("invoc_alert"));
}

// What a window manager reads of a dialog: the window it belongs to (0:
// none), the dialog type, and whether it is modal.
void ExpectDialogHints(XServer& screen, unsigned long dialog, unsigned long owner,
                       bool modal) {
  std::ostringstream transient;
  if (owner != 0) {
    transient << "WM_TRANSIENT_FOR(WINDOW): window id # 0x" << std::hex << owner << "\n";
  } else {
    transient << "WM_TRANSIENT_FOR:  not found.\n";
  }
  EXPECT_EQ(screen.Property(dialog, "WM_TRANSIENT_FOR"), transient.str());
  EXPECT_EQ(screen.Property(dialog, "_NET_WM_WINDOW_TYPE"),
            "_NET_WM_WINDOW_TYPE(ATOM) = _NET_WM_WINDOW_TYPE_DIALOG\n");
  std::string state = screen.Property(dialog, "_NET_WM_STATE");
  if (modal) {
    EXPECT_EQ(state, "_NET_WM_STATE(ATOM) = _NET_WM_STATE_MODAL\n");
  } else {
    EXPECT_EQ(state.find("MODAL"), std::string::npos) << state;
  }
}

TEST_F(DisplayTest, AlertsAndPanelsAreDialogsOfTheirWindow) {
  unsigned long window = StartProbe("", "Tabulant");
  ASSERT_NE(window, 0u);
  Click(kBrowseButton);
  unsigned long panel = fScreen.WaitForWindow("Probe App: Save");
  ASSERT_NE(panel, 0u);
  ExpectDialogHints(fScreen, panel, window, false);
  ASSERT_TRUE(fScreen.Keys(panel, {"Escape"}));
  ASSERT_TRUE(fScreen.WaitForNoWindow("Probe App: Save"));

  Click(kAboutButton);
  unsigned long alert = fScreen.WaitForWindow("About");
  ASSERT_NE(alert, 0u);
  ExpectDialogHints(fScreen, alert, window, true);
  // It opens over its window.
  WindowGeometry over = fScreen.Geometry(window);
  WindowGeometry dialog = fScreen.Geometry(alert);
  EXPECT_GE(dialog.x, over.x);
  EXPECT_GE(dialog.y, over.y);
  EXPECT_LE(dialog.x + dialog.width, over.x + over.width);
  EXPECT_LE(dialog.y + dialog.height, over.y + over.height);
  ASSERT_TRUE(fScreen.Keys(alert, {"Return"}));
  ExpectLine("alert answer=0");
}

TEST_F(DisplayTest, AnAlertOfTheApplicationBelongsToNoWindow) {
  unsigned long alert = StartProbe("alert", "noarg_alert");
  ASSERT_NE(alert, 0u);
  ExpectDialogHints(fScreen, alert, 0, true);
  ASSERT_TRUE(fScreen.Keys(alert, {"Escape"}));
  ExpectLine("alert answer=0");
}

// With a window manager: the dialogs stay above their window when the
// window is clicked; the alert still takes nothing from it, the panel does.
TEST_F(DisplayTest, AWindowManagerKeepsDialogsAboveTheirWindow) {
  ASSERT_TRUE(fScreen.StartWindowManager(ProbeEnvironment())) << "openbox did not start";
  unsigned long window = StartProbe("", "Tabulant");
  ASSERT_NE(window, 0u);
  auto above = [this](unsigned long upper, unsigned long lower) {
    std::vector<unsigned long> order = fScreen.StackingOrder();
    auto up = std::find(order.begin(), order.end(), upper);
    auto low = std::find(order.begin(), order.end(), lower);
    return up != order.end() && low != order.end() && up > low;
  };
  // Clicks go to the window once the manager has placed it.
  WaitUntil([&] { return fScreen.StackingOrder() == std::vector<unsigned long>{window}; }, kWait,
            std::chrono::milliseconds(50));
  ASSERT_EQ(fScreen.StackingOrder(), std::vector<unsigned long>{window});

  Click(kAboutButton);
  ExpectLine("message btab");
  unsigned long alert = fScreen.WaitForWindow("About");
  ASSERT_NE(alert, 0u);
  EXPECT_TRUE(above(alert, window));
  Click(Row(3));
  EXPECT_TRUE(above(alert, window)) << "a click on the window raised it over its alert";
  WindowGeometry over = fScreen.Geometry(window);
  WindowGeometry dialog = fScreen.Geometry(alert);
  EXPECT_GT(dialog.x + dialog.width / 2, over.x);
  EXPECT_LT(dialog.x + dialog.width / 2, over.x + over.width);
  EXPECT_GT(dialog.y + dialog.height / 2, over.y);
  EXPECT_LT(dialog.y + dialog.height / 2, over.y + over.height);
  ASSERT_TRUE(fScreen.Keys(alert, {"Return"}));
  ExpectLine("alert answer=0");
  ASSERT_TRUE(fScreen.WaitForNoWindow("About"));

  Click(kBrowseButton);
  unsigned long panel = fScreen.WaitForWindow("Probe App: Save");
  ASSERT_NE(panel, 0u);
  Click(kGoButton);  // below the panel
  ExpectLine("message btgo");
  EXPECT_TRUE(above(panel, window)) << "a click on the window raised it over its panel";
}

enum class Answer { kEscape, kEnter, kClickFirst, kClickLast };

struct AlertCase {
  const char* name;
  Answer answer;
  const char* line;
};

void PrintTo(const AlertCase& c, std::ostream* os) { *os << c.name; }

class AlertTest : public DisplayTest, public ::testing::WithParamInterface<AlertCase> {};

TEST_P(AlertTest, AlertIsAWindowNamedByItsTitleAndAnswers) {
  const AlertCase& c = GetParam();
  unsigned long alert = StartProbe("alert", "noarg_alert");
  ASSERT_NE(alert, 0u);
  WindowGeometry g = fScreen.Geometry(alert);
  if (c.answer == Answer::kEscape) {
    EXPECT_TRUE(fScreen.Screenshot(alert, std::string(ARTIFACT_DIR) + "/display-noarg-alert.png"));
  }
  switch (c.answer) {
    case Answer::kEscape:
      ASSERT_TRUE(fScreen.Keys(alert, {"Escape"}));
      break;
    case Answer::kEnter:
      ASSERT_TRUE(fScreen.Keys(alert, {"Return"}));
      break;
    case Answer::kClickFirst:  // "Quit", set apart at the left of the text
      Click({g.x + 60 + 30, g.y + g.height - 22});
      break;
    case Answer::kClickLast:  // "I need help!", the default, at the right
      Click({g.x + g.width - 10 - 30, g.y + g.height - 22});
      break;
  }
  ExpectLine(c.line);
  EXPECT_EQ(fProbe->Wait(kWait), 0) << fProbe->ErrorOutput();
  EXPECT_TRUE(fScreen.WaitForNoWindow("noarg_alert"));
}

INSTANTIATE_TEST_SUITE_P(Answers, AlertTest,
                         ::testing::Values(AlertCase{"Escape", Answer::kEscape, "alert answer=0"},
                                           AlertCase{"Enter", Answer::kEnter, "alert answer=1"},
                                           AlertCase{"ClickQuit", Answer::kClickFirst,
                                                     "alert answer=0"},
                                           AlertCase{"ClickHelp", Answer::kClickLast,
                                                     "alert answer=1"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DisplayTest, CloseBoxEndsTheWindow) {
  unsigned long window = StartProbe("", "Tabulant");
  ASSERT_NE(window, 0u);
  ASSERT_EQ(fScreen.Run({DELETE_WINDOW_PATH, std::to_string(window)}), 0);
  ExpectLine("quit");
  ExpectLine("ended");
  EXPECT_EQ(fProbe->Wait(kWait), 0) << fProbe->ErrorOutput();
  EXPECT_TRUE(fScreen.WaitForNoWindow("Tabulant"));
}

struct SaveCase {
  const char* name;
  const char* typed;        // into the panel's name field
  bool fileExists;          // a file of that name is there already
  const char* replyKey;     // to the replace question, when one is asked
  const char* savedFolder;  // under the home folder; nullptr: nothing saved
  const char* savedName;
};

void PrintTo(const SaveCase& c, std::ostream* os) { *os << c.name; }

class SavePanelTest : public DisplayTest, public ::testing::WithParamInterface<SaveCase> {};

TEST_P(SavePanelTest, SavesWhereTheUserSays) {
  const SaveCase& c = GetParam();
  fs::create_directories(fHome + "/sub");
  if (c.fileExists) std::ofstream(fHome + "/" + c.typed) << "old";
  ASSERT_NE(StartProbe("", "Tabulant"), 0u);
  Click(InWindow(395, 430));  // "Browse"
  ExpectLine("message btbr");
  unsigned long panel = fScreen.WaitForWindow("Probe App: Save");
  ASSERT_NE(panel, 0u);
  ASSERT_TRUE(fScreen.Type(panel, c.typed));
  ASSERT_TRUE(fScreen.Keys(panel, {"Return"}));
  if (c.replyKey != nullptr) {
    unsigned long question = fScreen.WaitForWindow("Probe App: Replace");
    ASSERT_NE(question, 0u);
    ASSERT_TRUE(fScreen.Keys(question, {c.replyKey}));
  }
  if (c.savedFolder != nullptr) {
    std::string folder = fHome + (*c.savedFolder ? std::string("/") + c.savedFolder : "");
    ExpectLine("saved folder=" + folder + " name=" + c.savedName);
    EXPECT_TRUE(fScreen.WaitForNoWindow("Probe App: Save"));
  } else {
    // Nothing is saved and the panel stays for another try.
    EXPECT_FALSE(fProbe->WaitForLine("message fpof", std::chrono::seconds(1)));
    EXPECT_FALSE(fScreen.Windows("Probe App: Save").empty());
    for (const std::string& line : fProbe->Lines()) EXPECT_EQ(line.rfind("saved", 0), std::string::npos);
  }
  if (c.fileExists) {
    EXPECT_EQ(ReadWholeFile(fHome + "/" + c.typed), "old") << "the panel itself never writes the file";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SavePanelTest,
    ::testing::Values(SaveCase{"NewName", "report.txt", false, nullptr, "", "report.txt"},
                      SaveCase{"PathIntoSubfolder", "sub/report.txt", false, nullptr, "sub",
                               "report.txt"},
                      SaveCase{"ReplaceConfirmed", "old.txt", true, "Return", "", "old.txt"},
                      SaveCase{"ReplaceDeclined", "old.txt", true, "Escape", nullptr, nullptr},
                      SaveCase{"MissingFolder", "nosuch/report.txt", false, nullptr, nullptr,
                               nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

// A folder whose listing waits (a hung mount) holds up neither the windows
// nor the panel: the listing shows when it comes.
TEST_F(DisplayTest, AFolderThatListsSlowlyHoldsUpNothing) {
  fs::create_directories(fHome + "/hung");
  std::ofstream(fHome + "/hung/inside.txt") << "x";
  const std::string gate = fHome + "/hung.gate";
  ASSERT_EQ(mkfifo(gate.c_str(), 0600), 0);
  ASSERT_NE(StartProbe("gated", "Tabulant"), 0u);
  Click(kBrowseButton);
  ExpectLine("message btbr");
  unsigned long panel = fScreen.WaitForWindow("Probe App: Save");
  ASSERT_NE(panel, 0u);
  // Clear of the window's list.
  fScreen.Run({"xdotool", "windowmove", "--sync", std::to_string(panel), "570", "200"});
  ASSERT_TRUE(fScreen.Type(panel, "hung"));
  ASSERT_TRUE(fScreen.Keys(panel, {"Return"}));
  ExpectLine("gate " + gate);
  // The window takes clicks and the panel keys while the folder is read; a
  // name saved meanwhile goes into that folder once it is read.
  // (The radio buttons leave the keyboard with the panel.)
  Click(InWindow(40, 360));
  ExpectLine("message btht");
  ASSERT_TRUE(fScreen.Type(panel, "report.txt"));
  ASSERT_TRUE(fScreen.Keys(panel, {"Return"}));
  Click(InWindow(40, 330));
  ExpectLine("message btcs");
  for (const std::string& line : fProbe->Lines()) EXPECT_EQ(line.rfind("saved", 0), std::string::npos);
  int writer = open(gate.c_str(), O_WRONLY | O_NONBLOCK);  // lets the listing go on
  ASSERT_GE(writer, 0);
  close(writer);
  ExpectLine("saved folder=" + fHome + "/hung name=report.txt");
}

TEST_F(DisplayTest, SeveralSavePanelsCanBeOpenAtOnce) {
  ASSERT_NE(StartProbe("", "Tabulant"), 0u);
  Click(InWindow(395, 430));
  ExpectLine("message btbr");
  ASSERT_NE(fScreen.WaitForWindow("Probe App: Save"), 0u);
  Click(InWindow(395, 430));
  ExpectLine("message btbr");
  std::vector<unsigned long> panels = fScreen.WaitForWindows("Probe App: Save", 2);
  ASSERT_EQ(panels.size(), 2u);
  ASSERT_TRUE(fScreen.Type(panels[0], "first.txt"));
  ASSERT_TRUE(fScreen.Keys(panels[0], {"Return"}));
  ExpectLine("saved folder=" + fHome + " name=first.txt");
  ASSERT_TRUE(fScreen.Keys(panels[1], {"Escape"}));  // cancels the other
  EXPECT_TRUE(fScreen.WaitForNoWindow("Probe App: Save"));
}

TEST_F(DisplayTest, WindowChangesLeaveTheKeyboardWithAnOpenPanel) {
  ASSERT_NE(StartProbe("", "Tabulant"), 0u);
  Click(InWindow(395, 430));  // "Browse": the panel's name field takes the keys
  ExpectLine("message btbr");
  unsigned long panel = fScreen.WaitForWindow("Probe App: Save");
  ASSERT_NE(panel, 0u);
  fScreen.Run({"xdotool", "windowmove", "--sync", std::to_string(panel), "570", "200"});
  ASSERT_TRUE(fScreen.Type(panel, "keys"));
  // A click in the window changes its views (the radio buttons), and the
  // window, whose "Go!" has the focus, shows the change. The keyboard stays
  // with the panel: the rest of the name goes on where it was typed.
  Click(InWindow(40, 360));
  ExpectLine("message btht");
  ASSERT_EQ(fScreen.Run({"xdotool", "type", "--delay", "20", ".txt"}), 0);
  ASSERT_EQ(fScreen.Run({"xdotool", "key", "Return"}), 0);
  ExpectLine("saved folder=" + fHome + " name=keys.txt");
  for (const std::string& line : fProbe->Lines()) EXPECT_NE(line, "message btgo");
}

// The names the probe gave its windows, or none: what its windows, alerts
// and panels carry on the X server.
struct NamingCase {
  const char* name;
  const char* mode;
  const char* saveTitle;
  const char* windowClass;  // WM_CLASS as xprop shows it
  const char* aboutTitle;   // the About alert's title bar (WM_NAME as xprop shows it)
};

void PrintTo(const NamingCase& c, std::ostream* os) { *os << c.name; }

class NamingTest : public DisplayTest, public ::testing::WithParamInterface<NamingCase> {};

TEST_P(NamingTest, WindowsAlertsAndPanelsCarryTheNamesTheProgramGave) {
  const NamingCase& c = GetParam();
  unsigned long window = StartProbe(c.mode, "Tabulant");
  ASSERT_NE(window, 0u);
  EXPECT_EQ(fScreen.Property(window, "WM_CLASS"), c.windowClass);
  Click(kBrowseButton);
  unsigned long panel = fScreen.WaitForWindow(c.saveTitle);
  ASSERT_NE(panel, 0u) << "no window titled " << c.saveTitle;
  EXPECT_EQ(fScreen.Property(panel, "WM_CLASS"), c.windowClass);
  ASSERT_TRUE(fScreen.Keys(panel, {"Escape"}));
  ASSERT_TRUE(fScreen.WaitForNoWindow(c.saveTitle));
  Click(kAboutButton);
  unsigned long alert = fScreen.WaitForWindow("About");
  ASSERT_NE(alert, 0u);
  EXPECT_EQ(fScreen.Property(alert, "WM_CLASS"), c.windowClass);
  // Worded for people; the name the program gave it is its role.
  EXPECT_EQ(fScreen.Property(alert, "WM_NAME"), c.aboutTitle);
  EXPECT_EQ(fScreen.Property(alert, "WM_WINDOW_ROLE"), "WM_WINDOW_ROLE(STRING) = \"About\"\n");
  ASSERT_TRUE(fScreen.Keys(alert, {"Return"}));
  ExpectLine("alert answer=0");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NamingTest,
    ::testing::Values(NamingCase{"Named", "", "Probe App: Save",
                                 "WM_CLASS(STRING) = \"ProbeApp\", \"ProbeApp\"\n",
                                 "WM_NAME(STRING) = \"About Probe App\"\n"},
                      NamingCase{"Unnamed", "unnamed", "Save",
                                 "WM_CLASS(STRING) = \"FLTK\", \"FLTK\"\n",
                                 "WM_NAME(STRING) = \"About\"\n"}),
    [](const auto& info) { return std::string(info.param.name); });

struct NoDisplayCase {
  const char* name;
  bool unset;  // DISPLAY unset; otherwise a screen the server lacks
  const char* mode;
  const char* line;
};

void PrintTo(const NoDisplayCase& c, std::ostream* os) { *os << c.name; }

class NoDisplayTest : public DisplayTest, public ::testing::WithParamInterface<NoDisplayCase> {};

TEST_P(NoDisplayTest, StartupSaysSoAndFails) {
  auto env = ProbeEnvironment();
  env["DISPLAY"] = GetParam().unset ? "" : fScreen.Display() + ".7";
  // Standard error is no terminal here: no notice reaches the desktop of
  // whoever runs the tests.
  env["DBUS_SESSION_BUS_ADDRESS"] = "";
  std::vector<std::string> argv{PROBE_PATH};
  if (GetParam().mode[0] != '\0') argv.push_back(GetParam().mode);
  ChildProcess probe(argv, env);
  EXPECT_EQ(probe.Wait(kWait), 1);
  EXPECT_EQ(probe.ErrorOutput(), GetParam().line);
  EXPECT_TRUE(probe.Lines().empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, NoDisplayTest,
                         ::testing::Values(
                             NoDisplayCase{"Unset", true, "", "probe-app: cannot open display\n"},
                             NoDisplayCase{"NoSuchScreen", false, "",
                                           "probe-app: cannot open display\n"},
                             NoDisplayCase{"UnnamedUsesTheNameItWasStartedUnder", true, "unnamed",
                                           "display_probe: cannot open display\n"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
