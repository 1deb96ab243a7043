// A small program for the display tests: a window laid out like the
// program's own (three framed steps, two lists with their scroll bars,
// buttons, radio buttons, a check box and text fields) that prints each
// message it receives on standard output, one line each.
//
//   display_probe            shows the window
//   display_probe alert      shows a warning alert with "Quit" (Escape) and
//                            "I need help!", prints the answer and quits
//   display_probe unnamed    shows the window without naming the program
//   display_probe gated      shows the window; its save panels list a folder
//                            F for which a FIFO "F.gate" exists only once
//                            something opens that FIFO for writing
//
// Unless unnamed, the probe names itself "probe-app" in its messages, its
// windows' class "ProbeApp" and its dialogs' titles "Probe App".
//
// An invoked item of the active list shows an alert, as the program's does.
// Go! also prints the display's scale factor ("scale 1.25").
// Lines: "ready", "gate PATH" (a listing waits at its gate), "message CODE", "scale F",
// "invoked index=N", "text NAME=TEXT",
// "selection NAME=I,J", "drag NAME index=N", "alert answer=N",
// "saved folder=PATH name=NAME", "quit".
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/app/AppDefs.h"
#include "platform/app/BApplication.h"
#include "platform/app/BMessenger.h"
#include "platform/app/LaunchRole.h"
#include "platform/interface/BAlert.h"
#include "platform/interface/BBox.h"
#include "platform/interface/BButton.h"
#include "platform/interface/BCheckBox.h"
#include "platform/interface/BFilePanel.h"
#include "platform/interface/BFont.h"
#include "platform/interface/BListView.h"
#include "platform/interface/BRadioButton.h"
#include "platform/interface/BScrollBar.h"
#include "platform/interface/BStringItem.h"
#include "platform/interface/BStringView.h"
#include "platform/interface/BTextControl.h"
#include "platform/interface/BView.h"
#include "platform/interface/BWindow.h"
#include "platform/interface/DisplayBackend.h"
#include "platform/interface/GraphicsDefs.h"
#include "platform/interface/fltk/Look.h"
#include "platform/interface/fltk/FltkDisplay.h"
#include "platform/support/ProgramIdentity.h"

namespace {

// Flushes after each line. Output to a pipe is buffered in blocks, so a test waiting for "ready"
// would otherwise not see it in time.
void Say(const std::string& line) {
  std::printf("%s\n", line.c_str());
  std::fflush(stdout);
}

// Turns a message code back into its four characters, highest byte first, so 'btgo' prints as
// "btgo". The fifth byte ends the string.
std::string Code(uint32 what) {
  char text[5] = {static_cast<char>(what >> 24), static_cast<char>(what >> 16),
                  static_cast<char>(what >> 8), static_cast<char>(what), 0};
  return text;
}

class ProbeList : public BListView {
 public:
  ProbeList(BRect frame, const char* name)
      : BListView(frame, name, B_MULTIPLE_SELECTION_LIST, B_FOLLOW_LEFT | B_FOLLOW_TOP,
                  B_WILL_DRAW | B_FRAME_EVENTS | B_NAVIGABLE) {}

  // Goes through all items and prints the whole selection, not the change. With items 1 and 3
  // selected the line is "selection activeList=1,3"; with none it ends after the equals sign.
  void SelectionChanged() override {
    std::string line = std::string("selection ") + Name() + "=";
    bool first = true;
    for (int32 i = 0; i < CountItems(); ++i) {
      if (!IsItemSelected(i)) continue;
      line += (first ? "" : ",") + std::to_string(i);
      first = false;
    }
    Say(line);
  }

  bool InitiateDrag(BPoint, int32 index, bool) override {
    Say(std::string("drag ") + Name() + " index=" + std::to_string(index));
    // Reports the drag as handled, though nothing is dragged: the printed line is all a test
    // needs.
    return true;
  }
};

class ProbeWindow : public BWindow {
 public:
  ProbeWindow()
      : BWindow(BRect(100, 40, 550, 600), "Tabulant", B_TITLED_WINDOW,
                B_NOT_RESIZABLE | B_NOT_ZOOMABLE) {
    auto* main = new BView(Bounds(), "mainView", B_FOLLOW_ALL_SIDES,
                           B_WILL_DRAW | B_FULL_UPDATE_ON_RESIZE);
    main->SetViewColor(ui_color(B_PANEL_BACKGROUND_COLOR));
    AddChild(main);

    // Frames are given in the parent's coordinates. The list at (5, 35) in this box, itself at (5,
    // 10) in the main view, therefore lies at (10, 45) there. Moving a box moves everything in it.
    auto* lists = new BBox(BRect(5, 10, 445, 265), "listsBox");
    lists->SetLabel("Step 1: Choose the attributes you want to be listed in the file");
    main->AddChild(lists);
    lists->AddChild(new BStringView(BRect(5, 20, 150, 30), "aListStringView",
                                    "Attributes to be listed:"));
    lists->AddChild(new BStringView(BRect(265, 20, 390, 30), "iListStringView",
                                    "Deactivated attributes:"));
    auto* inactive = new ProbeList(BRect(265, 35, 395, 240), "inactiveList");
    fActive = new ProbeList(BRect(5, 35, 135, 240), "activeList");
    lists->AddChild(inactive);
    lists->AddChild(fActive);
    // Gives the active list alone an invocation message, so invoking an item of the other list
    // prints no "invoked" line.
    fActive->SetInvocationMessage(new BMessage('ainv'));
    // The bar takes its list as target, so the list has to exist first. It starts at the list's
    // right edge, 135, and has the same top and bottom.
    lists->AddChild(new BScrollBar(BRect(135, 35, 149, 240), "aListBar", fActive, 1, 1,
                                   B_VERTICAL));
    lists->AddChild(new BScrollBar(BRect(395, 35, 409, 240), "iListBar", inactive, 1, 1,
                                   B_VERTICAL));
    lists->AddChild(new BButton(BRect(170, 40, 250, 60), "actButton", "<< Enable",
                                new BMessage('btac')));
    lists->AddChild(new BButton(BRect(170, 80, 250, 100), "deactButton", "Disable >>",
                                new BMessage('btde')));
    lists->AddChild(new BButton(BRect(170, 120, 250, 140), "toggleButton", "Toggle",
                                new BMessage('btto')));
    // Thirty rows in a list 205 high would leave less than 7 for each, so this list has to scroll.
    for (int i = 0; i < 30; ++i) {
      fActive->AddItem(Keep(new BStringItem(("attribute " + std::to_string(i)).c_str(), 0, true)));
    }
    inactive->AddItem(Keep(new BStringItem("BEOS:TYPE", 0, true)));

    auto* options = new BBox(BRect(5, 280, 445, 470), "optionsBox");
    options->SetLabel("Step 2: Choose the output details");
    main->AddChild(options);
    auto* format = new BBox(BRect(5, 20, 435, 100), "formatBox");
    format->SetFont(be_plain_font, B_FONT_ALL);
    format->SetLabel("Output Format:");
    options->AddChild(format);
    auto* sep = new BTextControl(BRect(100, 10, 280, 30), "sepCharsTxtCtrl",
                                 "Separating character(s): ", "", new BMessage('tcsc'));
    // The label takes 130 of the control's width of 180, which leaves 50 for the text. The second
    // field uses the same divider, so both text areas line up.
    sep->SetDivider(130);
    format->AddChild(sep);
    format->AddChild(new BStringView(BRect(285, 10, 405, 25), "sepCharsExplanation",
                                     "(leave empty to use TAB)"));
    format->AddChild(new BStringView(BRect(285, 30, 420, 45), "emptyCharsExplanation",
                                     "(leave empty to use SPACE)"));
    auto* empty = new BTextControl(BRect(100, 30, 280, 50), "emptyCharsTxtCtrl",
                                   "Empty fields' character(s): ", "", new BMessage('tcec'));
    empty->SetDivider(130);
    format->AddChild(empty);
    auto* csv = new BRadioButton(BRect(10, 20, 100, 40), "csvRBtn", "CSV format",
                                 new BMessage('btcs'));
    // CSV starts as the chosen format. Both radio buttons are put into the same box, which makes
    // them one group.
    csv->SetValue(B_CONTROL_ON);
    auto* html = new BRadioButton(BRect(10, 50, 100, 70), "htmlRBtn", "HTML table",
                                  new BMessage('btht'));
    format->AddChild(csv);
    format->AddChild(html);
    auto* names = new BCheckBox(BRect(10, 115, 200, 135), "listFilenamesCBox",
                                "List filenames?", new BMessage('chfi'));
    options->AddChild(names);
    names->SetValue(B_CONTROL_ON);
    auto* outfile = new BTextControl(BRect(10, 140, 350, 160), "outfileTxtCtrl",
                                     "Specify Outfile:", "", new BMessage('tcof'));
    // Leaves 260 of 340 for the text, because a whole path has to be shown here.
    outfile->SetDivider(80);
    outfile->SetText("/boot/home/Desktop/Tbt Outfile");
    options->AddChild(outfile);
    options->AddChild(new BButton(BRect(360, 137, 420, 162), "browseButton", "Browse",
                                  new BMessage('btbr')));

    auto* begin = new BBox(BRect(5, 480, 445, 520), "formatBox");
    main->AddChild(begin);
    begin->SetFont(be_bold_font, B_FONT_ALL);
    begin->SetLabel("Step 3: Begin!");
    auto* go = new BButton(BRect(160, 10, 260, 30), "goButton", "Go!", new BMessage('btgo'));
    begin->AddChild(go);
    // Comes after the button has been added, through its box and the main view, to the window. A
    // view outside a window has no focus to take.
    go->MakeFocus(true);
    main->AddChild(new BButton(BRect(165, 530, 215, 550), "aboutButton", "About ...",
                               new BMessage('btab')));
    main->AddChild(new BButton(BRect(220, 530, 265, 550), "helpButton", "Help ...",
                               new BMessage('bthe')));
  }

  // Prints what arrives, one line or more for each code. Codes with extra data or an action have
  // their own case; the rest are told apart by their first letter at the end.
  void MessageReceived(BMessage* message) override {
    switch (message->what) {
      case 'ainv': {
        int32 index = -1;
        message->FindInt32("index", &index);
        // Printed before the alert opens, since Go does not return until the alert is answered. A
        // test can wait for this line and then answer.
        Say("invoked index=" + std::to_string(index));
        auto* alert = new BAlert("invoc_alert", "Item was invoked", "Ok", nullptr, nullptr,
                                 B_WIDTH_AS_USUAL, B_INFO_ALERT);
        Say("alert answer=" + std::to_string(alert->Go()));
        return;
      }
      case 'tcsc':
      case 'tcec':
      case 'tcof': {
        // Derives the view's name from the code, so one branch serves all three fields. Typing ";"
        // into the second one gives "text emptyCharsTxtCtrl=;".
        const char* name = message->what == 'tcsc'   ? "sepCharsTxtCtrl"
                           : message->what == 'tcec' ? "emptyCharsTxtCtrl"
                                                     : "outfileTxtCtrl";
        // The cast is not checked. It holds because the constructor gives these three names to
        // text controls, so a name changed there must be changed here as well.
        auto* control = static_cast<BTextControl*>(FindView(name));
        Say(std::string("text ") + name + "=" + control->Text());
        return;
      }
      case 'btab': {
        Say("message btab");
        auto* alert = new BAlert("About", "Tabulant Tracker Add-on\nA display test\nVersion 1.0beta",
                                 "Great", nullptr, nullptr, B_WIDTH_AS_USUAL, B_INFO_ALERT);
        Say("alert answer=" + std::to_string(alert->Go()));
        return;
      }
      case 'btgo': {
        Say("message btgo");
        char scale[32];
        // The %g format drops trailing zeros: 1.25 prints as "scale 1.25" and 1 as "scale 1".
        std::snprintf(scale, sizeof scale, "scale %g", look::Scale());
        Say(scale);
        return;
      }
      case 'btbr': {
        Say("message btbr");
        // Names this window as the panel's target, so the answer comes back as 'fpof' and is
        // handled by the case below.
        BMessenger self(this);
        auto* panel = new BFilePanel(B_SAVE_PANEL, &self, nullptr, B_FILE_NODE, false,
                                     new BMessage('fpof'), nullptr, false, true);
        panel->Show();
        fPanels.emplace_back(panel);  // one per press, each open until it answers
        return;
      }
      case 'fpof': {
        entry_ref folder;
        const char* name = "";
        // The answer holds the folder as a ref and the file's name as a separate string. They are
        // printed apart, so a test can check each.
        message->FindRef("directory", &folder);
        message->FindString("name", &name);
        Say(std::string("saved folder=") + folder.Path() + " name=" + name);
        return;
      }
      default:
        // Looks at the top byte only. A code such as 'btac' begins with a small letter, is one of
        // the window's own and is printed; anything else goes to the base class, which must still
        // see the system's messages.
        if (message->what >> 24 >= 'a' && message->what >> 24 <= 'z') {
          Say("message " + Code(message->what));
          return;
        }
        BWindow::MessageReceived(message);
    }
  }

  bool QuitRequested() override {
    // First of two lines at a normal end. The window agrees to close and asks the application to
    // quit too; once its loop is over, main prints "ended".
    Say("quit");
    be_app->PostMessage(B_QUIT_REQUESTED);
    return true;
  }

 private:
  // Lists do not delete their items; the window does, after its views.
  BStringItem* Keep(BStringItem* item) {
    // Takes ownership and hands the same pointer back, so an item can be created, stored and added
    // to a list in one expression.
    fItems.emplace_back(item);
    return item;
  }

  std::vector<std::unique_ptr<BStringItem>> fItems;
  // Not owned here: the list was added to the view tree. The member serves the constructor, which
  // links the scroll bar and adds the items through it.
  ProbeList* fActive;
  std::vector<std::unique_ptr<BFilePanel>> fPanels;
};

class ProbeApp : public BApplication {
 public:
  explicit ProbeApp(bool alertOnly)
      : BApplication("application/x-vnd.zq-tbt-display-probe"), fAlertOnly(alertOnly) {}

  void ReadyToRun() override {
    // In this mode no window is made. The alert is the whole run, and its answer ends the program.
    if (fAlertOnly) {
      auto* alert = new BAlert("noarg_alert",
                               "No parameters were passed to the app. What do you want to do?",
                               "Quit", "I need help!", nullptr, B_WIDTH_AS_USUAL,
                               B_OFFSET_SPACING, B_WARNING_ALERT);
      // Button 0 is "Quit", so pressing Escape prints "alert answer=0".
      alert->SetShortcut(0, B_ESCAPE);
      // Has to come before Go, which waits for the answer. Printed afterwards, it would reach a
      // test too late to tell it when to press a key.
      Say("ready");
      Say("alert answer=" + std::to_string(alert->Go()));
      // Goes into the application's own queue, so the loop ends after this hook has returned.
      PostMessage(B_QUIT_REQUESTED);
      return;
    }
    (new ProbeWindow())->Show();
    Say("ready");
  }

 private:
  bool fAlertOnly;
};

}  // namespace

int main(int argc, char** argv) {
  // The count is checked first, so argv[1] is read only if there is one. Any word other than
  // "unnamed", or none, gives the program its names, and this happens before the application and
  // its windows are made.
  if (argc <= 1 || std::strcmp(argv[1], "unnamed") != 0) {
    ProgramIdentity identity;
    identity.name = "probe-app";
    identity.windowClass = "ProbeApp";
    identity.title = "Probe App";
    SetProgramIdentity(identity);
  }
  SetLaunchRoleForTesting(LaunchRole::kInProcess);
  if (argc > 1 && std::strcmp(argv[1], "gated") == 0) {
    // Starts from the default file system and replaces just the listing; the other operations stay
    // as they are.
    FolderReader::FileSystem gated;
    gated.list = [](const std::string& folder) {
      // The gate stands beside the folder, not in it: "/tmp/F" gives "/tmp/F.gate". Normalizing
      // first means that "/tmp/x/../F" leads to the same gate.
      std::string gate = std::filesystem::path(folder).lexically_normal().string() + ".gate";
      if (std::filesystem::is_fifo(gate)) {
        // Printed before the open, which blocks. A test that reads this line knows that the
        // listing is held and can look at the panel in that state.
        Say("gate " + gate);
        int fd = open(gate.c_str(), O_RDONLY);  // waits for a writer
        // Nothing is read: a writer opening the other end is the whole signal. If the open fails,
        // the listing goes ahead without a gate.
        if (fd >= 0) close(fd);
      }
      return ListFolder(folder);
    };
    // A cast to a reference throws if the display is of another kind, so the probe stops instead
    // of running without its gates. It is set before Run, and so before any panel can be opened.
    dynamic_cast<FltkDisplay&>(TheDisplay()).SetSavePanelFileSystem(gated);
  }
  bool alertOnly = argc > 1 && std::strcmp(argv[1], "alert") == 0;
  auto* app = new ProbeApp(alertOnly);
  app->Run();
  // Deleted by hand before the last line is printed, so "ended" tells a test that both the loop
  // and the application's destructor came to their end.
  delete app;
  Say("ended");
  return 0;
}
