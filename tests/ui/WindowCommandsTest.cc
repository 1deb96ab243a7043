// The main window's commands, driven as a user drives them: through the
// display's user actions, with the output file compared byte for byte.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <optional>

#include "platform/storage/StorageCalls.h"
#include "tests/app/AppFixture.h"
#include "tests/support/WaitUntil.h"
#include "ui/myWindow.h"

namespace {

using Names = std::vector<std::string>;

// What Go writes for the four files below with every name active.
constexpr const char* kWholeTable =
    "File\tName\tSize\tTitle\tYear\n"
    "a\talpha\t \t \t \n"
    "b\t \t2\t \t \n"
    "c\t \t \tgamma\t \n"
    "d\t \t \t \t4";

// A window opened on four files, each carrying one of the attributes Name,
// Size, Title and Year, so that the catalogue holds them in that order.
class WindowCommandsTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    files = {folder.File("input/a", {{"Name", "alpha"}}), folder.File("input/b", {{"Size", "2"}}),
             folder.File("input/c", {{"Title", "gamma"}}), folder.File("input/d", {{"Year", "4"}})};
    outfile = folder / "out.txt";
    OpenWindow(files);
  }

  void OpenWindow(const std::vector<std::string>& paths) {
    if (!looping) StartLoop();
    looping = true;
    const display_id previous = window;
    BMessage refs = RefsMessage(paths);
    ASSERT_EQ(B_OK, app->PostMessage(&refs));
    WaitUntil(
        [&] {
          window = display().WaitForWindow("Tabulant");
          return window != previous;
        },
        std::chrono::seconds(5), std::chrono::milliseconds(0));
    ASSERT_NE(previous, window);
  }

  // Waits until the window has handled what the user did and what that sent.
  void Settle() {
    ASSERT_EQ(B_OK, display().Sync(window));
    ASSERT_EQ(B_OK, display().Sync(window));
  }

  Names Items(const char* list) {
    ViewState state;
    EXPECT_TRUE(display().GetView(window, list, &state));
    Names names;
    for (const auto& item : state.items) names.push_back(item.text);
    return names;
  }

  void SelectItems(const char* list, const Names& texts) {
    Names items = Items(list);
    bool first = true;
    for (const auto& text : texts) {
      auto at = std::find(items.begin(), items.end(), text);
      ASSERT_NE(items.end(), at) << text;
      ASSERT_EQ(B_OK, display().SelectItem(window, list, static_cast<int32>(at - items.begin()),
                                           !first));
      first = false;
    }
  }

  void Click(const char* view) {
    ASSERT_EQ(B_OK, display().Click(window, view));
    Settle();
  }

  // Types the output path, presses Go! and waits for the application to end.
  std::string Export() {
    EXPECT_EQ(B_OK, display().EnterText(window, "outfileTxtCtrl", outfile.c_str()));
    EXPECT_EQ(B_OK, display().Click(window, "goButton"));
    EXPECT_TRUE(WaitForLoopEnd());
    return ReadWholeFile(outfile);
  }

  // Presses Go!, expects the alert that the file could not be created, with
  // its text, answers it and waits for the run to end.
  void GoExpectingCreationAlert(const char* text) {
    ASSERT_EQ(B_OK, display().Click(window, "goButton"));
    AlertState alert;
    ASSERT_TRUE(display().WaitForAlert(&alert));
    EXPECT_EQ("outfile_create_fail", alert.title);
    EXPECT_EQ(text, alert.text);
    EXPECT_EQ(Names{"Hm..."}, alert.buttons);
    ASSERT_EQ(B_OK, display().AnswerAlert(alert.id, 0));
    EXPECT_TRUE(WaitForLoopEnd());
  }

  std::string Setting(const BString& setting) {
    BAutolock lock(app->sharedStateLock);
    return setting.String();
  }

  std::vector<std::string> files;
  std::string outfile;
  display_id window = 0;
  bool looping = false;
};

TEST_F(WindowCommandsTest, EnableMovesTheSelectedItemsInOrderToTheEnd) {
  Click("toggleButton");
  ASSERT_EQ((Names{"Name", "Size", "Title", "Year"}), Items("inactiveList"));
  SelectItems("inactiveList", {"Size", "Year"});
  Click("actButton");
  EXPECT_EQ((Names{"Name", "Title"}), Items("inactiveList"));
  EXPECT_EQ((Names{"Size", "Year"}), Items("activeList"));
}

TEST_F(WindowCommandsTest, DisableMovesTheSelectedItemsTheOtherWay) {
  SelectItems("activeList", {"Title", "Name"});
  Click("deactButton");
  EXPECT_EQ((Names{"Size", "Year"}), Items("activeList"));
  EXPECT_EQ((Names{"Name", "Title"}), Items("inactiveList"));
}

TEST_F(WindowCommandsTest, EnableOrDisableWithNothingSelectedChangesNothing) {
  Click("actButton");
  Click("deactButton");
  EXPECT_EQ((Names{"Name", "Size", "Title", "Year"}), Items("activeList"));
  EXPECT_EQ(Names{}, Items("inactiveList"));
}

TEST_F(WindowCommandsTest, ToggleGathersEverythingInOneListThenMovesItBack) {
  SelectItems("activeList", {"Title"});
  Click("deactButton");
  ASSERT_EQ((Names{"Name", "Size", "Year"}), Items("activeList"));
  Click("toggleButton");
  EXPECT_EQ(Names{}, Items("activeList"));
  EXPECT_EQ((Names{"Title", "Name", "Size", "Year"}), Items("inactiveList"));
  Click("toggleButton");
  EXPECT_EQ((Names{"Title", "Name", "Size", "Year"}), Items("activeList"));
  EXPECT_EQ(Names{}, Items("inactiveList"));
}

TEST_F(WindowCommandsTest, FormatButtonsSwitchTheTextsAndTheFields) {
  Click("htmlRBtn");
  ViewState separator;
  ASSERT_TRUE(display().GetView(window, "sepCharsTxtCtrl", &separator));
  EXPECT_FALSE(separator.enabled);
  EXPECT_EQ("</TD><TD>", Setting(app->sepChars));
  EXPECT_EQ("text/html", Setting(app->outfileType));
  Click("csvRBtn");
  ASSERT_TRUE(display().GetView(window, "sepCharsTxtCtrl", &separator));
  EXPECT_TRUE(separator.enabled);
  EXPECT_EQ("\t", Setting(app->sepChars));
  EXPECT_EQ(" ", Setting(app->emptyChars));
}

TEST_F(WindowCommandsTest, CommittedSeparatorIsKeptUntilTheFormatIsChosenAgain) {
  ASSERT_EQ(B_OK, display().EnterText(window, "sepCharsTxtCtrl", ";"));
  Settle();
  EXPECT_EQ(";", Setting(app->sepChars));
  // An empty commit keeps the value.
  ASSERT_EQ(B_OK, display().EnterText(window, "sepCharsTxtCtrl", ""));
  Settle();
  EXPECT_EQ(";", Setting(app->sepChars));
  Click("htmlRBtn");
  Click("csvRBtn");
  EXPECT_EQ("\t", Setting(app->sepChars));
}

TEST_F(WindowCommandsTest, TypedOutfileSetsThePathOnly) {
  ASSERT_EQ(B_OK, display().EnterText(window, "outfileTxtCtrl", "/tmp/typed"));
  Settle();
  BAutolock lock(app->sharedStateLock);
  EXPECT_STREQ("/tmp/typed", app->outfilePath.Path());
  EXPECT_STREQ("", app->outfileString.String());
}

TEST_F(WindowCommandsTest, SavePanelAnswerSetsThePathAndShowsIt) {
  Click("browseButton");
  Click("browseButton");
  std::vector<FilePanelState> panels = display().OpenFilePanels();
  ASSERT_EQ(2u, panels.size());
  EXPECT_EQ(B_SAVE_PANEL, panels[0].mode);
  std::string desk = folder.MakeFolder("Desktop");
  ASSERT_EQ(B_OK, display().SaveInFilePanel(panels[1].id, folder.Path().c_str(), "first"));
  ASSERT_EQ(B_OK, display().SaveInFilePanel(panels[0].id, desk.c_str(), "table"));
  Settle();
  ViewState field;
  ASSERT_TRUE(display().GetView(window, "outfileTxtCtrl", &field));
  EXPECT_EQ(desk + "/table", field.text);
  BAutolock lock(app->sharedStateLock);
  EXPECT_EQ(desk + "/table", std::string(app->outfilePath.Path()));
  EXPECT_EQ(desk + "/table", std::string(app->outfileString.String()));
}

TEST_F(WindowCommandsTest, GoWritesTheSeparatedValuesAndEndsTheRun) {
  EXPECT_EQ(kWholeTable, Export());
}

TEST_F(WindowCommandsTest, GoWritesTheHtmlTable) {
  Click("htmlRBtn");
  ASSERT_EQ(B_OK, display().EnterText(window, "outfileTxtCtrl", outfile.c_str()));
  Settle();
  Click("htmlRBtn");  // the title takes the path the format is chosen with
  SelectItems("activeList", {"Size", "Year"});
  Click("deactButton");
  EXPECT_EQ("<HTML>\n<HEAD>\n<TITLE>" + outfile +
                "</TITLE>\n</HEAD>\n<BODY>\n<TABLE BORDER=1>\n"
                "<TR><TD>File</TD><TD>Name</TD><TD>Title</TD></TR>\n"
                "<TR><TD>a</TD><TD>alpha</TD><TD>&nbsp;</TD></TR>\n"
                "<TR><TD>b</TD><TD>&nbsp;</TD><TD>&nbsp;</TD></TR>\n"
                "<TR><TD>c</TD><TD>&nbsp;</TD><TD>gamma</TD></TR>\n"
                "<TR><TD>d</TD><TD>&nbsp;</TD><TD>&nbsp;</TD></TR>\n"
                "</BODY>\n</HTML>",
            Export());
}

TEST_F(WindowCommandsTest, LeftoverSeparatorDoesNotBreakTheHtmlTable) {
  ASSERT_EQ(B_OK, display().EnterText(window, "sepCharsTxtCtrl", ";"));
  ASSERT_EQ(B_OK, display().TypeText(window, "emptyCharsTxtCtrl", "-"));
  Click("htmlRBtn");
  Click("toggleButton");
  std::string html = Export();
  EXPECT_EQ(std::string::npos, html.find(';'));
  EXPECT_NE(std::string::npos, html.find("<TR><TD>a</TD></TR>"));
}

TEST_F(WindowCommandsTest, UncommittedEmptyTextAndSeparatorAreUsedByGo) {
  ASSERT_EQ(B_OK, display().TypeText(window, "emptyCharsTxtCtrl", "-"));
  ASSERT_EQ(B_OK, display().TypeText(window, "sepCharsTxtCtrl", ","));
  SelectItems("activeList", {"Name", "Size"});
  Click("deactButton");
  ASSERT_EQ(B_OK, display().Click(window, "listFilenamesCBox"));
  EXPECT_EQ("Title,Year\n-,-\n-,-\ngamma,-\n-,4", Export());
}

TEST_F(WindowCommandsTest, GoWithNothingActiveListsTheFileNames) {
  Click("toggleButton");
  EXPECT_EQ("File\na\nb\nc\nd", Export());
}

TEST_F(WindowCommandsTest, GoWithAWriteFailureAlertsAndStillQuits) {
  outfile = folder / "missing-folder/out.txt";
  ASSERT_EQ(B_OK, display().EnterText(window, "outfileTxtCtrl", outfile.c_str()));
  GoExpectingCreationAlert("File could not be created");
}

// The question "Go!" asks before it replaces a file, and what each answer
// does: Cancel (its button or Escape) writes nothing and leaves the window
// working; Replace (its button or Enter) writes the table.
struct ReplaceAnswer {
  const char* label;
  bool byKey;
  bool replace;
};

void PrintTo(const ReplaceAnswer& a, std::ostream* out) { *out << a.label; }

class ReplaceQuestionTest : public WindowCommandsTest,
                            public testing::WithParamInterface<ReplaceAnswer> {
 protected:
  // Presses Go! and gives the question's answer; the question as shown.
  AlertState PressGoAndAnswer(bool replace, bool byKey) {
    EXPECT_EQ(B_OK, display().Click(window, "goButton"));
    AlertState question;
    EXPECT_TRUE(display().WaitForAlert(&question));
    const status_t answered =
        byKey ? display().PressAlertKey(question.id, replace ? B_ENTER : B_ESCAPE)
              : display().AnswerAlert(question.id, replace ? 1 : 0);
    EXPECT_EQ(B_OK, answered);
    return question;
  }
};

TEST_P(ReplaceQuestionTest, GoAsksBeforeReplacingAFile) {
  const ReplaceAnswer& a = GetParam();
  folder.MakeFile("out.txt", "my notes");
  ASSERT_EQ(B_OK, display().EnterText(window, "outfileTxtCtrl", outfile.c_str()));

  const AlertState question = PressGoAndAnswer(a.replace, a.byKey);
  EXPECT_EQ("outfile_exists_alert", question.title);
  EXPECT_EQ("\"out.txt\" already exists in \"" + folder.Path() + "\".\nDo you want to replace it?",
            question.text);
  EXPECT_EQ((Names{"Cancel", "Replace"}), question.buttons);
  EXPECT_EQ((std::vector<char>{B_ESCAPE, 0}), question.shortcuts);
  if (a.replace) {
    EXPECT_TRUE(WaitForLoopEnd());
    EXPECT_EQ(kWholeTable, ReadWholeFile(outfile));
    return;
  }
  Settle();
  EXPECT_EQ("my notes", ReadWholeFile(outfile));
  EXPECT_TRUE(display().PendingAlerts().empty());
  // The window goes on: a name disabled now is left out of the table, once
  // the file is replaced after all.
  SelectItems("activeList", {"Name"});
  Click("deactButton");
  PressGoAndAnswer(true, false);
  EXPECT_TRUE(WaitForLoopEnd());
  EXPECT_EQ("File\tSize\tTitle\tYear\na\t \t \t \nb\t2\t \t \nc\t \tgamma\t \nd\t \t \t4",
            ReadWholeFile(outfile));
}

INSTANTIATE_TEST_SUITE_P(Answers, ReplaceQuestionTest,
                         testing::Values(ReplaceAnswer{"CancelButton", false, false},
                                         ReplaceAnswer{"EscapeKey", true, false},
                                         ReplaceAnswer{"ReplaceButton", false, true},
                                         ReplaceAnswer{"EnterKey", true, true}),
                         [](const testing::TestParamInfo<ReplaceAnswer>& info) {
                           return std::string(info.param.label);
                         });

// Which output paths "Go!" asks about: a file there that the save panel did
// not confirm, however the path came; never a new file, nor a device.
struct OutputChoice {
  const char* label;
  // Prepares the output; the file the table should end up in, or "" when
  // nothing is to be written there.
  std::function<std::string(AppFolder&, display_id)> choose;
  bool asks;
};

void PrintTo(const OutputChoice& c, std::ostream* out) { *out << c.label; }

class ReplaceWhenTest : public WindowCommandsTest,
                        public testing::WithParamInterface<OutputChoice> {};

// The folder that "/boot/home" stands for while a case runs.
class ScopedHome {
 public:
  explicit ScopedHome(const std::string& home) {
    for (const char* name : {"HOME", "XDG_CONFIG_HOME"}) {
      const char* value = std::getenv(name);
      fSaved.emplace_back(name, value != nullptr ? std::optional<std::string>(value)
                                                  : std::nullopt);
    }
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home + "/.config").c_str(), 1);
  }
  ~ScopedHome() {
    for (const auto& [name, value] : fSaved) {
      if (value) {
        setenv(name.c_str(), value->c_str(), 1);
      } else {
        unsetenv(name.c_str());
      }
    }
  }

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> fSaved;
};

TEST_P(ReplaceWhenTest, GoAsksOnlyAboutAFileNobodyConfirmed) {
  const OutputChoice& c = GetParam();
  ScopedHome home(folder.MakeFolder("home"));
  const std::string written = c.choose(folder, window);
  Settle();
  ASSERT_EQ(B_OK, display().Click(window, "goButton"));
  if (c.asks) {
    AlertState question;
    ASSERT_TRUE(display().WaitForAlert(&question)) << "no question";
    EXPECT_EQ("outfile_exists_alert", question.title);
    ASSERT_EQ(B_OK, display().PressAlertKey(question.id, B_ENTER));
  }
  // A question nobody answers would keep the run from ending.
  ASSERT_TRUE(WaitForLoopEnd()) << "the run did not end";
  EXPECT_TRUE(display().PendingAlerts().empty());
  if (!written.empty()) {
    EXPECT_EQ(kWholeTable, ReadWholeFile(written));
  }
}

std::string TypeOutput(display_id window, const std::string& path) {
  EXPECT_EQ(B_OK, HeadlessDisplay::Get().EnterText(window, "outfileTxtCtrl", path.c_str()));
  return path;
}

// Saves in the panel under the name in the folder; the saved path. With
// nameChanged, the panel's type gave the name its ending after the panel
// had asked about the name.
std::string SaveInPanel(display_id window, const std::string& folder, const char* name,
                        bool nameChanged = false) {
  HeadlessDisplay& display = HeadlessDisplay::Get();
  EXPECT_EQ(B_OK, display.Click(window, "browseButton"));
  FilePanelState panel;
  EXPECT_TRUE(display.WaitForFilePanel(&panel));
  EXPECT_EQ(B_OK, display.SaveInFilePanel(panel.id, folder.c_str(), name, nameChanged));
  EXPECT_EQ(B_OK, display.Sync(window));
  return folder + "/" + name;
}

INSTANTIATE_TEST_SUITE_P(
    Choices, ReplaceWhenTest,
    testing::Values(
        OutputChoice{"NewFile",
                     [](AppFolder& f, display_id w) {
                       return TypeOutput(w, f / "new.txt");
                     },
                     false},
        OutputChoice{"TypedExistingFile",
                     [](AppFolder& f, display_id w) {
                       return TypeOutput(w, f.MakeFile("old.txt", "old"));
                     },
                     true},
        OutputChoice{"DefaultPathOnAnExistingFile",
                     [](AppFolder& f, display_id) {
                       return f.MakeFile("home/Desktop/Tbt Outfile", "notes");
                     },
                     true},
        OutputChoice{"LinkToAnExistingFile",
                     [](AppFolder& f, display_id w) {
                       const std::string target = f.MakeFile("target.txt", "old");
                       std::filesystem::create_symlink(target, f / "link");
                       TypeOutput(w, f / "link");
                       return target;
                     },
                     true},
        OutputChoice{"ConfirmedInTheSavePanel",
                     [](AppFolder& f, display_id w) {
                       f.MakeFile("chosen.txt", "old");
                       return SaveInPanel(w, f.Path(), "chosen.txt");
                     },
                     false},
        OutputChoice{"EndingAppendedAfterThePanelAskedOnAnExistingFile",
                     [](AppFolder& f, display_id w) {
                       f.MakeFile("kept.txt", "old");
                       return SaveInPanel(w, f.Path(), "kept.txt", true);
                     },
                     true},
        OutputChoice{"EndingAppendedAfterThePanelAskedOnANewName",
                     [](AppFolder& f, display_id w) {
                       return SaveInPanel(w, f.Path(), "new.txt", true);
                     },
                     false},
        OutputChoice{"TypedAgainAfterTheSavePanel",
                     [](AppFolder& f, display_id w) {
                       const std::string path = f.MakeFile("chosen.txt", "old");
                       SaveInPanel(w, f.Path(), "chosen.txt");
                       return TypeOutput(w, path);
                     },
                     true},
        OutputChoice{"CharacterDevice",
                     [](AppFolder&, display_id w) {
                       TypeOutput(w, "/dev/null");
                       return std::string();
                     },
                     false}),
    [](const testing::TestParamInfo<OutputChoice>& info) { return std::string(info.param.label); });

// An output that is one of the exported files, by any name, is refused with
// the creation alert, which says why; the file stays as it was.
struct InputSpelling {
  const char* label;
  std::function<std::string(const std::string& input, AppFolder& folder)> spell;
};

void PrintTo(const InputSpelling& c, std::ostream* out) { *out << c.label; }

class OutputIsAnInputTest : public WindowCommandsTest,
                            public testing::WithParamInterface<InputSpelling> {};

TEST_P(OutputIsAnInputTest, GoRefusesToWriteOverAnExportedFile) {
  const std::string input = files[2];
  ASSERT_EQ(B_OK, display().EnterText(window, "outfileTxtCtrl",
                                      GetParam().spell(input, folder).c_str()));
  GoExpectingCreationAlert("File could not be created:\n\"c\" is one of the files exported");
  EXPECT_EQ("content", ReadWholeFile(input));
  EXPECT_TRUE(display().PendingAlerts().empty());
  EXPECT_EQ((Names{"a", "b", "c", "d"}), LeavesOf(folder / "input"))
      << "a file was left beside the inputs";
}

INSTANTIATE_TEST_SUITE_P(
    Spellings, OutputIsAnInputTest,
    testing::Values(
        InputSpelling{"ItsPath", [](const std::string& input, AppFolder&) { return input; }},
        InputSpelling{"AnotherSpelling",
                      [](const std::string&, AppFolder& folder) {
                        return folder / "input/../input//c";
                      }},
        InputSpelling{"ALinkToIt",
                      [](const std::string& input, AppFolder& folder) {
                        std::filesystem::create_symlink(input, folder / "link");
                        return folder / "link";
                      }},
        InputSpelling{"AHardLinkToIt",
                      [](const std::string& input, AppFolder& folder) {
                        std::filesystem::create_hard_link(input, folder / "second-name");
                        return folder / "second-name";
                      }}),
    [](const testing::TestParamInfo<InputSpelling>& info) {
      return std::string(info.param.label);
    });

// While the test holds the shared state, as a long export does, the
// windows' commands queue up behind it.
TEST_F(WindowCommandsTest, CommandsQueuedBehindGoAreIgnored) {
  outfile = folder / "missing-folder/out.txt";
  ASSERT_EQ(B_OK, display().EnterText(window, "outfileTxtCtrl", outfile.c_str()));
  Settle();
  {
    BAutolock busy(app->sharedStateLock);
    for (const char* view : {"goButton", "goButton", "toggleButton", "aboutButton"})
      ASSERT_EQ(B_OK, display().Click(window, view)) << view;
  }
  AlertState alert;
  ASSERT_TRUE(display().WaitForAlert(&alert));
  EXPECT_EQ("outfile_create_fail", alert.title);
  ASSERT_EQ(B_OK, display().AnswerAlert(alert.id, 0));
  EXPECT_TRUE(WaitForLoopEnd());
  EXPECT_EQ(4, activeTypesList->CountItems());  // names taken once
  EXPECT_TRUE(display().PendingAlerts().empty());
}

// Two windows on one selection, each with "Go!" pressed while the shared
// state is busy: whichever Go runs first is the only export of the run.
class TwoWindowsTest : public WindowCommandsTest {
 protected:
  void SetUp() override {
    WindowCommandsTest::SetUp();
    first = window;
    OpenWindow(files);
    second = window;
  }

  void PressGoInBoth() {
    ASSERT_EQ(B_OK, display().EnterText(first, "outfileTxtCtrl", outfile.c_str()));
    window = first;
    Settle();
    BAutolock busy(app->sharedStateLock);
    ASSERT_EQ(B_OK, display().Click(first, "goButton"));
    ASSERT_EQ(B_OK, display().Click(second, "goButton"));
  }

  // One Go took the four names and wrote its table as it read it (the
  // table is not kept); a second Go would have shown an alert of its own.
  void ExpectOneTable() {
    BAutolock lock(app->sharedStateLock);
    EXPECT_EQ((Names{"Name", "Size", "Title", "Year"}), Texts(activeTypesList));
    EXPECT_TRUE(app->attrVector.empty());
    EXPECT_TRUE(display().PendingAlerts().empty());
  }

  display_id first = 0;
  display_id second = 0;
};

TEST_F(TwoWindowsTest, GoInTwoWindowsExportsOnce) {
  ASSERT_NO_FATAL_FAILURE(PressGoInBoth());
  EXPECT_TRUE(WaitForLoopEnd());
  EXPECT_EQ(kWholeTable, ReadWholeFile(outfile));
  ExpectOneTable();
}

TEST_F(TwoWindowsTest, GoWaitingBehindAFailureAlertIsIgnored) {
  outfile = folder / "missing-folder/out.txt";
  ASSERT_NO_FATAL_FAILURE(PressGoInBoth());
  AlertState alert;
  ASSERT_TRUE(display().WaitForAlert(&alert));
  EXPECT_EQ("outfile_create_fail", alert.title);
  ASSERT_EQ(B_OK, display().AnswerAlert(alert.id, 0));
  EXPECT_TRUE(WaitForLoopEnd());
  ExpectOneTable();
}

// Once the application has accepted to quit, no window's command runs,
// whichever window it comes from.
TEST_F(TwoWindowsTest, CommandsAfterTheQuitWasAcceptedAreIgnored) {
  ASSERT_EQ(B_OK, display().EnterText(second, "outfileTxtCtrl", outfile.c_str()));
  window = second;
  Settle();
  ASSERT_TRUE(app->QuitRequested());
  for (display_id each : {first, second}) {
    window = each;
    Click("toggleButton");
    Click("htmlRBtn");
    Click("goButton");
    Click("aboutButton");
    EXPECT_EQ((Names{"Name", "Size", "Title", "Year"}), Items("activeList"));
  }
  EXPECT_TRUE(display().PendingAlerts().empty());
  BAutolock lock(app->sharedStateLock);
  EXPECT_EQ("\t", std::string(app->sepChars.String()));
  EXPECT_EQ(0, activeTypesList->CountItems());
  EXPECT_TRUE(app->attrVector.empty());
  struct stat info;
  EXPECT_NE(0, stat(outfile.c_str(), &info)) << "nothing is written";
}

// The real storage calls, except that the output's first write and its
// first sync wait, each in turn, until the test lets them go: the export is
// then surely at that point while the test looks.
class GatedOutput : public StorageCalls {
 public:
  enum Point { kNone, kFirstWrite, kSync };

  // Waits (bounded) until the export waits at the point.
  bool WaitFor(Point point) {
    std::unique_lock<std::mutex> lock(fLock);
    return fChanged.wait_for(lock, std::chrono::seconds(20),
                             [&] { return fWaitingAt == point; });
  }
  void Release() {
    std::lock_guard<std::mutex> lock(fLock);
    fWaitingAt = kNone;
    fChanged.notify_all();
  }

  ssize_t Write(int fd, const void* buffer, size_t size) override {
    if (!fWritten.exchange(true)) Hold(kFirstWrite);
    return Real().Write(fd, buffer, size);
  }
  int Sync(int fd) override {
    if (!fSynced.exchange(true)) Hold(kSync);
    return Real().Sync(fd);
  }
  int Open(const char* path, int flags, mode_t mode) override {
    return Real().Open(path, flags, mode);
  }
  int Close(int fd) override { return Real().Close(fd); }
  ssize_t Read(int fd, void* buffer, size_t size) override { return Real().Read(fd, buffer, size); }
  int MakeBlocking(int fd) override { return Real().MakeBlocking(fd); }
  int Stat(const char* path, bool followLink, struct stat* info) override {
    return Real().Stat(path, followLink, info);
  }
  int StatOpen(int fd, struct stat* info) override { return Real().StatOpen(fd, info); }
  ssize_t ReadLink(const char* path, char* buffer, size_t size) override {
    return Real().ReadLink(path, buffer, size);
  }
  ssize_t ReadFolder(int fd, void* buffer, size_t size) override {
    return Real().ReadFolder(fd, buffer, size);
  }
  ssize_t ListXattrs(StorageNode node, char* buffer, size_t size) override {
    return Real().ListXattrs(node, buffer, size);
  }
  ssize_t GetXattr(StorageNode node, const char* name, void* buffer, size_t size) override {
    return Real().GetXattr(node, name, buffer, size);
  }
  int SetXattr(StorageNode node, const char* name, const void* value, size_t size) override {
    return Real().SetXattr(node, name, value, size);
  }
  int RemoveXattr(StorageNode node, const char* name) override {
    return Real().RemoveXattr(node, name);
  }
  int Rename(const char* from, const char* to) override { return Real().Rename(from, to); }
  int Unlink(const char* path) override { return Real().Unlink(path); }
  int ChangeMode(int fd, mode_t mode) override { return Real().ChangeMode(fd, mode); }
  int ChangeOwner(int fd, uid_t owner, gid_t group) override {
    return Real().ChangeOwner(fd, owner, group);
  }

 private:
  static StorageCalls& Real() { return RealStorageCalls(); }
  void Hold(Point point) {
    std::unique_lock<std::mutex> lock(fLock);
    fWaitingAt = point;
    fChanged.notify_all();
    fChanged.wait(lock, [this] { return fWaitingAt == kNone; });
  }

  std::atomic<bool> fWritten{false};
  std::atomic<bool> fSynced{false};
  std::mutex fLock;
  std::condition_variable fChanged;
  Point fWaitingAt = kNone;
};

// A long export runs on the window's thread: "Go!" shows how far it is
// meanwhile, and its own label again before the run ends; the file is the
// whole table.
TEST_F(WindowCommandsTest, LongExportShowsItsProgressOnTheGoButton) {
  constexpr int kRows = 40000;  // several batches of rows
  auto* many = new BList(20);
  for (int i = 0; i < kRows; i++) many->AddItem(new BEntry(files[0].c_str()));
  BList* collected;
  {
    BAutolock lock(app->sharedStateLock);
    collected = app->fileList;
    app->fileList = many;
  }
  GatedOutput gate;
  InstallStorageCalls(&gate);
  ASSERT_EQ(B_OK, display().EnterText(window, "outfileTxtCtrl", outfile.c_str()));
  ASSERT_EQ(B_OK, display().Click(window, "goButton"));

  ViewState during;
  const bool writing = gate.WaitFor(GatedOutput::kFirstWrite);
  display().GetView(window, "goButton", &during);
  gate.Release();
  ViewState done;
  const bool syncing = gate.WaitFor(GatedOutput::kSync);
  display().GetView(window, "goButton", &done);
  gate.Release();
  EXPECT_TRUE(WaitForLoopEnd());
  InstallStorageCalls(nullptr);

  ASSERT_TRUE(writing && syncing) << "the export did not get there";
  EXPECT_EQ("Working 0%", during.label);
  EXPECT_EQ("Go!", done.label);
  std::string expected = "File\tName\tSize\tTitle\tYear";
  for (int i = 0; i < kRows; i++) expected += "\na\talpha\t \t \t ";
  const std::string written = ReadWholeFile(outfile);
  EXPECT_TRUE(written == expected) << "sizes " << written.size() << " and " << expected.size();
  BAutolock lock(app->sharedStateLock);
  app->fileList = collected;
  for (int i = 0; i < many->CountItems(); i++) delete static_cast<BEntry*>(many->ItemAt(i));
  delete many;
}

TEST_F(WindowCommandsTest, CloseBoxEndsTheRun) {
  ASSERT_EQ(B_OK, display().CloseWindow(window));
  EXPECT_TRUE(WaitForLoopEnd());
}

TEST_F(WindowCommandsTest, AboutShowsTheApplicationsAlert) {
  ASSERT_EQ(B_OK, display().Click(window, "aboutButton"));
  AlertState alert;
  ASSERT_TRUE(display().WaitForAlert(&alert));
  EXPECT_EQ("About", alert.title);
  ASSERT_EQ(B_OK, display().AnswerAlert(alert.id, 0));
  Settle();
}

// The About alert is modal for the whole application: what the user does
// in the window or its save panel meanwhile is dropped, not kept for later.
TEST_F(WindowCommandsTest, ClicksWhileTheAboutAlertIsOpenAreDropped) {
  ASSERT_EQ(B_OK, display().EnterText(window, "outfileTxtCtrl", outfile.c_str()));
  Click("browseButton");
  FilePanelState panel;
  ASSERT_TRUE(display().WaitForFilePanel(&panel));
  EXPECT_EQ(window, panel.owner);
  const std::string focused = display().FocusedView(window);
  ASSERT_EQ(B_OK, display().Click(window, "aboutButton"));
  AlertState alert;
  ASSERT_TRUE(display().WaitForAlert(&alert));
  EXPECT_EQ(window, alert.owner);
  EXPECT_EQ(B_NOT_ALLOWED, display().SelectItem(window, "activeList", 0));
  EXPECT_EQ(B_NOT_ALLOWED, display().Click(window, "deactButton"));
  EXPECT_EQ(B_NOT_ALLOWED, display().Click(window, "goButton"));
  EXPECT_EQ(B_NOT_ALLOWED, display().PressTab(window));
  EXPECT_EQ(B_NOT_ALLOWED, display().CloseWindow(window));
  EXPECT_EQ(B_NOT_ALLOWED, display().SaveInFilePanel(panel.id, folder.Path().c_str(), "x"));
  ASSERT_EQ(B_OK, display().AnswerAlert(alert.id, 0));
  Settle();
  EXPECT_EQ((Names{"Name", "Size", "Title", "Year"}), Items("activeList"));
  EXPECT_EQ(focused, display().FocusedView(window));
  EXPECT_EQ(1u, display().OpenFilePanels().size());
  struct stat info;
  EXPECT_NE(0, stat(outfile.c_str(), &info)) << "Go ran";
  // The window takes input again.
  Click("toggleButton");
  EXPECT_EQ(Names{}, Items("activeList"));
}

// The application's own alert belongs to no window, and holds back the
// user's input to every window all the same.
TEST_F(WindowCommandsTest, TheNoSelectionAlertHoldsBackInputToTheWindow) {
  BMessage empty(B_REFS_RECEIVED);
  ASSERT_EQ(B_OK, app->PostMessage(&empty));
  AlertState alert;
  ASSERT_TRUE(display().WaitForAlert(&alert));
  EXPECT_EQ("noarg_alert", alert.title);
  EXPECT_EQ(0u, alert.owner);
  EXPECT_EQ(B_NOT_ALLOWED, display().Click(window, "toggleButton"));
  Settle();  // the window's own thread is free meanwhile
  EXPECT_EQ((Names{"Name", "Size", "Title", "Year"}), Items("activeList"));
  ASSERT_EQ(B_OK, display().AnswerAlert(alert.id, 0));  // "Quit"
  EXPECT_TRUE(WaitForLoopEnd());
}

// Enter held on an item: the first press invokes it; the key's repeats while
// its alert is open go nowhere, so no second alert follows the first.
TEST_F(WindowCommandsTest, EnterHeldOnAnItemShowsOneAlert) {
  SelectItems("activeList", {"Size"});
  Settle();
  testing::internal::CaptureStdout();
  ASSERT_EQ(B_OK, display().PressEnter(window, "activeList"));
  AlertState alert;
  ASSERT_TRUE(display().WaitForAlert(&alert));
  for (int repeat = 0; repeat < 30; repeat++)
    EXPECT_EQ(B_NOT_ALLOWED, display().PressEnter(window, "activeList"));
  ASSERT_EQ(B_OK, display().AnswerAlert(alert.id, 0));
  Settle();
  EXPECT_TRUE(display().PendingAlerts().empty());
  EXPECT_EQ("Item was invoked\n", testing::internal::GetCapturedStdout());
}

TEST_F(WindowCommandsTest, HelpOpensTheHelpPage) {
  StandInOpener opener(folder);
  Click("helpButton");
  EXPECT_EQ(opener.HelpPage() + "\n", opener.Opened());
}

TEST_F(WindowCommandsTest, InvokingAnActiveItemWritesALineAndAlerts) {
  testing::internal::CaptureStdout();
  ASSERT_EQ(B_OK, display().InvokeItem(window, "activeList", 0));
  AlertState alert;
  ASSERT_TRUE(display().WaitForAlert(&alert));
  EXPECT_EQ("invoc_alert", alert.title);
  EXPECT_EQ("Item was invoked", alert.text);
  EXPECT_EQ(Names{"Ok"}, alert.buttons);
  EXPECT_EQ(B_INFO_ALERT, alert.type);
  ASSERT_EQ(B_OK, display().AnswerAlert(alert.id, 0));
  Settle();
  EXPECT_EQ("Item was invoked\n", testing::internal::GetCapturedStdout());
  EXPECT_EQ((Names{"Name", "Size", "Title", "Year"}), Items("activeList"));
}

TEST_F(WindowCommandsTest, InvokingAnInactiveItemSendsNothing) {
  Click("toggleButton");
  ASSERT_EQ(B_OK, display().InvokeItem(window, "inactiveList", 0));
  Settle();
  EXPECT_TRUE(display().PendingAlerts().empty());
}

TEST_F(WindowCommandsTest, SecondSelectionOpensASecondWindowOnTheNewFiles) {
  display_id first = window;
  std::string extra = folder.File("more/e", {{"Genre", "g"}});
  OpenWindow({extra});
  ASSERT_NE(first, window);
  EXPECT_EQ((Names{"Name", "Size", "Title", "Year", "Genre"}), Items("activeList"));
  EXPECT_EQ("File\tName\tSize\tTitle\tYear\tGenre\ne\t \t \t \t \tg", Export());
}

// A panel answer lacking its folder or its name is dropped; the window is
// driven directly here, by its creator, before it is shown.
TEST_F(AppTest, PanelAnswerWithoutItsFieldsChangesNothing) {
  myWindow* window = new myWindow();
  entry_ref dir(folder.Path());
  BMessage noName('fpof');
  noName.AddRef("directory", &dir);
  BMessage noFolder('fpof');
  noFolder.AddString("name", "x");
  for (BMessage* answer : {&noName, &noFolder}) {
    window->MessageReceived(answer);
    EXPECT_STREQ("/boot/home/Desktop/Tbt Outfile", app->outfilePath.Path());
    EXPECT_STREQ("/boot/home/Desktop/Tbt Outfile", window->outfileTxtCtrl->Text());
    EXPECT_STREQ("", app->outfileString.String());
  }
  delete window;
}

}  // namespace
