// The application object: its export texts, its launch paths and alerts.
#include <gtest/gtest.h>

#include "tests/app/AppFixture.h"
#include "tests/support/WaitUntil.h"

namespace {

// The six texts as plain strings, so that a whole format can be written down as one expected
// value.
struct ExportTexts {
  std::string header, sep, empty, rowSep, footer, type;
};

// Copies the texts, so a later SetFormat does not alter the result. It takes no lock; the tests
// that use it have not started the loop.
ExportTexts TextsOf(const mytbtApp& app) {
  return {app.headerString.String(), app.sepChars.String(),   app.emptyChars.String(),
          app.rowSepChars.String(),  app.footerString.String(), app.outfileType.String()};
}

// Compares field by field, so that a failure shows which of the six texts differs.
void ExpectTexts(const ExportTexts& expected, const ExportTexts& actual) {
  EXPECT_EQ(expected.header, actual.header);
  EXPECT_EQ(expected.sep, actual.sep);
  EXPECT_EQ(expected.empty, actual.empty);
  EXPECT_EQ(expected.rowSep, actual.rowSep);
  EXPECT_EQ(expected.footer, actual.footer);
  EXPECT_EQ(expected.type, actual.type);
}

const ExportTexts kSeparatedValues{"", "\t", " ", "\n", "", "text/plain"};

// The title goes in as given. A caller expecting special characters must pass them already
// escaped, as "&lt;" for "<".
std::string HtmlHeader(const std::string& title) {
  return "<HTML>\n<HEAD>\n<TITLE>" + title +
         "</TITLE>\n</HEAD>\n<BODY>\n<TABLE BORDER=1>\n<TR><TD>";
}

// The header leaves a row and a cell open, the separator closes one cell and opens the next, and
// the footer closes the last. Cells a and b thus come out as <TR><TD>a</TD><TD>b</TD></TR>.
ExportTexts HtmlTexts(const std::string& title) {
  return {HtmlHeader(title),           "</TD><TD>", "&nbsp;", "</TD></TR>\n<TR><TD>",
          "</TD></TR>\n</BODY>\n</HTML>", "text/html"};
}

using ApplicationTest = AppTest;

TEST_F(ApplicationTest, StartsWithTheSeparatedValuesTextsAndTheDefaultOutfile) {
  ExpectTexts(kSeparatedValues, TextsOf(*app));
  EXPECT_STREQ("/boot/home/Desktop/Tbt Outfile", app->outfilePath.Path());
  EXPECT_STREQ("", app->outfileString.String());
  EXPECT_TRUE(app->attrVector.empty());
}

TEST_F(ApplicationTest, SetFormatSwitchesAllSixTexts) {
  app->SetFormat(2);
  ExpectTexts(HtmlTexts("/boot/home/Desktop/Tbt Outfile"), TextsOf(*app));
  // A later outfile change keeps the title until the HTML format is chosen again.
  app->outfilePath.SetTo("/tmp/other", nullptr, false);
  // The header is built inside SetFormat, not when it is read, so it still holds the old path
  // here.
  EXPECT_EQ(HtmlHeader("/boot/home/Desktop/Tbt Outfile"), app->headerString.String());
  app->SetFormat(2);
  EXPECT_EQ(HtmlHeader("/tmp/other"), app->headerString.String());
  app->SetFormat(1);
  ExpectTexts(kSeparatedValues, TextsOf(*app));
}

TEST_F(ApplicationTest, SetFormatWithAnotherCodeChangesNothing) {
  // A separator that belongs to neither format serves as a marker: had SetFormat applied any
  // format, ";" would be gone.
  app->sepChars.SetTo(";");
  for (int code : {0, 3, -1, 100}) {
    app->SetFormat(code);
    EXPECT_STREQ(";", app->sepChars.String()) << code;
    EXPECT_STREQ("text/plain", app->outfileType.String()) << code;
  }
}

TEST_F(ApplicationTest, HtmlTitleEscapesThePathAndIsEmptyWithoutOne) {
  app->outfilePath.SetTo("/tmp/a<b>&\"c", nullptr, false);
  app->SetFormat(2);
  EXPECT_EQ(HtmlHeader("/tmp/a&lt;b&gt;&amp;&quot;c"), app->headerString.String());
  // Without a path the TITLE element stays in the header, with nothing between its tags.
  app->outfilePath.SetTo("", nullptr, false);
  app->SetFormat(2);
  EXPECT_EQ(HtmlHeader(""), app->headerString.String());
}

TEST_F(ApplicationTest, RefsMessageOpensTheWindowWithTheCatalogue) {
  std::string song = folder.File("song", {{"Title", "t"}});
  // The file must exist before the message is posted, because the loop's thread reads it as soon
  // as the message arrives.
  StartLoop();
  BMessage refs = RefsMessage({song});
  ASSERT_EQ(B_OK, app->PostMessage(&refs));
  display_id window = display().WaitForWindow("Tabulant");
  ASSERT_NE(0u, window);
  ViewState list;
  ASSERT_TRUE(display().GetView(window, "activeList", &list));
  ASSERT_EQ(1u, list.items.size());
  EXPECT_EQ("Title", list.items[0].text);
  EXPECT_EQ(1, app->fileList->CountItems());
}

TEST_F(ApplicationTest, EachSelectionOpensAWindowWithOrWithoutDirRef) {
  std::string song = folder.File("song", {{"Title", "t"}});
  // Windows are counted against this starting number, not against zero, so one already on the
  // shared display does not disturb the result.
  const size_t before = display().ShownWindows().size();
  StartLoop();
  BMessage refs = RefsMessage({song});
  entry_ref dir(folder.Path());
  refs.AddRef("dir_ref", &dir);
  ASSERT_EQ(B_OK, app->PostMessage(&refs));
  BMessage withoutDir = RefsMessage({song});
  ASSERT_EQ(B_OK, app->PostMessage(&withoutDir));
  // Two selections, two windows: a second invocation opens a further window.
  WaitUntil([&] { return display().ShownWindows().size() >= before + 2; },
            std::chrono::seconds(5), std::chrono::milliseconds(5));
  // The wait's own result is not checked. This comparison fails both when a window is absent after
  // the bound and when there is one too many.
  EXPECT_EQ(before + 2, display().ShownWindows().size());
}

// Once the run ends (a Go! began, or the quit was accepted), a selection
// that still reaches the application opens nothing here: the launch kit
// hands it to a new instance.
TEST_F(ApplicationTest, SelectionsReachingAnEndingRunOpenNoWindowAndNoAlert) {
  std::string song = folder.File("song", {{"Title", "t"}});
  const size_t before = display().ShownWindows().size();
  {
    // The inner block releases the lock before the loop starts, so that the loop's thread can take
    // it.
    BAutolock lock(app->sharedStateLock);
    app->runEnding = true;
  }
  StartLoop();
  BMessage refs = RefsMessage({song});
  ASSERT_EQ(B_OK, app->PostMessage(&refs));
  BMessage empty(B_REFS_RECEIVED);
  ASSERT_EQ(B_OK, app->PostMessage(&empty));
  // The loop takes its messages in order: once About shows, both
  // selections have been dealt with. Every alert is answered, so that the
  // loop can end.
  ASSERT_EQ(B_OK, app->PostMessage(B_ABOUT_REQUESTED));
  std::vector<std::string> alerts;
  size_t windows = 0;
  AlertState alert;
  // An alert raised for either selection would be collected ahead of About and make the comparison
  // below fail. If no alert comes at all, the wait returns false and the list stays empty, which
  // fails too.
  while (display().WaitForAlert(&alert)) {
    alerts.push_back(alert.title);
    // Counted while About is still open, because answering it lets the loop go on and the set of
    // windows may then change.
    windows = display().ShownWindows().size();
    ASSERT_EQ(B_OK, display().AnswerAlert(alert.id, 0));
    if (alert.title == "About") break;
  }
  EXPECT_EQ(std::vector<std::string>{"About"}, alerts);
  EXPECT_EQ(before, windows);
}

TEST_F(ApplicationTest, NoSelectionAlertAsksAndQuitEndsTheRun) {
  StartLoop();
  BMessage empty(B_REFS_RECEIVED);
  ASSERT_EQ(B_OK, app->PostMessage(&empty));
  AlertState alert;
  ASSERT_TRUE(display().WaitForAlert(&alert));
  EXPECT_EQ("noarg_alert", alert.title);
  EXPECT_EQ("No parameters were passed to the app. What do you want to do?", alert.text);
  EXPECT_EQ((std::vector<std::string>{"Quit", "I need help!"}), alert.buttons);
  EXPECT_EQ(B_WARNING_ALERT, alert.type);
  EXPECT_EQ(B_OFFSET_SPACING, alert.spacing);
  EXPECT_EQ(0u, alert.owner) << "opened by the application, it belongs to no window";
  ASSERT_EQ(B_OK, display().AnswerAlert(alert.id, 0));
  EXPECT_TRUE(WaitForLoopEnd());
}

TEST_F(ApplicationTest, EscapeInTheNoSelectionAlertEndsTheRun) {
  StartLoop();
  BMessage empty(B_REFS_RECEIVED);
  ASSERT_EQ(B_OK, app->PostMessage(&empty));
  AlertState alert;
  ASSERT_TRUE(display().WaitForAlert(&alert));
  ASSERT_EQ(B_OK, display().PressAlertKey(alert.id, B_ESCAPE));
  EXPECT_TRUE(WaitForLoopEnd());
}

// Asked for the files with none given, where the desktop's chooser could
// not ask: our open panel asks; what it opens is the selection, with the
// launch's options, and its Cancel ends the run.
TEST_F(ApplicationTest, WithNoFilesTheChooserFlagOpensOurPanel) {
  const std::string song = folder.File("song", {{"Title", "t"}});
  const size_t before = display().ShownWindows().size();
  StartLoop();
  BMessage launch(B_REFS_RECEIVED);
  // The message carries no refs. Without this flag it would lead to the alert of the tests above.
  launch.AddBool(kChooseFilesFlag, true);
  launch.AddBool("full-paths", true);
  ASSERT_EQ(B_OK, app->PostMessage(&launch));
  FilePanelState panel;
  ASSERT_TRUE(display().WaitForFilePanel(&panel));
  EXPECT_EQ(B_OPEN_PANEL, panel.mode);
  EXPECT_EQ("Tabulant: Choose files", panel.title);
  EXPECT_TRUE(panel.allowMultipleSelection);
  // Only the directory bit is tested, so the panel may accept other kinds of node as well.
  EXPECT_NE(0u, panel.nodeFlavors & B_DIRECTORY_NODE);
  EXPECT_TRUE(display().PendingAlerts().empty()) << "no alert beside the panel";
  ASSERT_EQ(B_OK, display().OpenInFilePanel(panel.id, {song}));
  WaitUntil([&] { return display().ShownWindows().size() > before; }, std::chrono::seconds(5),
            std::chrono::milliseconds(5));
  ASSERT_EQ(before + 1, display().ShownWindows().size());
  // Taken only after the waits are over: the loop's thread shares the file list and the shown
  // names, and holding the lock earlier could keep it from opening the window.
  BAutolock lock(app->sharedStateLock);
  ASSERT_EQ(1, app->fileList->CountItems());
  // "full-paths" came with the launch message and not with the panel's answer, so an absolute path
  // here shows that the options were kept while the panel was open.
  EXPECT_EQ(std::vector<std::string>{song}, app->shownNames) << "the launch's options hold";
}

// Cancelling the panel must end the run directly, without falling back to the alert about missing
// parameters.
TEST_F(ApplicationTest, CancelInOurChooserEndsTheRun) {
  StartLoop();
  BMessage launch(B_REFS_RECEIVED);
  launch.AddBool(kChooseFilesFlag, true);
  ASSERT_EQ(B_OK, app->PostMessage(&launch));
  FilePanelState panel;
  ASSERT_TRUE(display().WaitForFilePanel(&panel));
  ASSERT_EQ(B_OK, display().CancelFilePanel(panel.id));
  EXPECT_TRUE(WaitForLoopEnd());
  EXPECT_TRUE(display().PendingAlerts().empty());
}

using OpenerTest = AppTest;

TEST_F(OpenerTest, INeedHelpOpensTheHelpFileAndTheApplicationStays) {
  // Created before the loop starts, so that PATH and the help folder are already changed when the
  // application looks for them.
  StandInOpener opener(folder);
  StartLoop();
  BMessage empty(B_REFS_RECEIVED);
  ASSERT_EQ(B_OK, app->PostMessage(&empty));
  AlertState alert;
  ASSERT_TRUE(display().WaitForAlert(&alert));
  ASSERT_EQ(B_OK, display().AnswerAlert(alert.id, 1));
  // The script ends each argument with a newline. Comparing the whole record also shows that the
  // help page was the only argument recorded so far.
  EXPECT_EQ(opener.HelpPage() + "\n", opener.Opened());
  // Still running, without a window: a refs message still opens one.
  std::string song = folder.File("song", {{"Title", "t"}});
  BMessage refs = RefsMessage({song});
  ASSERT_EQ(B_OK, app->PostMessage(&refs));
  EXPECT_NE(0u, display().WaitForWindow("Tabulant"));
}

TEST_F(ApplicationTest, AboutShowsItsAlert) {
  // AboutRequested returns only once its alert is answered, so it runs on a thread of its own
  // while the test finds and answers the alert.
  std::thread about([this] { app->AboutRequested(); });
  AlertState alert;
  ASSERT_TRUE(display().WaitForAlert(&alert));
  EXPECT_EQ("About", alert.title);
  // Position 0 means that the text starts with this line. The version is matched only as far as
  // "1.0beta", so a longer suffix passes.
  EXPECT_EQ(0u, alert.text.find("Tabulant Tracker Add-on\n"));
  EXPECT_NE(std::string::npos, alert.text.find("\nVersion 1.0beta"));
  EXPECT_EQ((std::vector<std::string>{"Great"}), alert.buttons);
  EXPECT_EQ(B_INFO_ALERT, alert.type);
  ASSERT_EQ(B_OK, display().AnswerAlert(alert.id, 0));
  about.join();
}

}  // namespace
