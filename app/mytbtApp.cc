// The application object: construction, output formats, launch paths,
// the About alert, help and the alert for a launch without a selection.
#include "app/mytbtApp.h"

#include "app/Signature.h"
#include "export/FormatTexts.h"
#include "platform/app/BRoster.h"
#include "platform/interface/BAlert.h"
#include "platform/interface/BFilePanel.h"
#include "ui/myWindow.h"

namespace {

constexpr const char* kDefaultOutfile = "/boot/home/Desktop/Tbt Outfile";
constexpr const char* kBrowserSignature = "application/x-vnd.Be-NPOS";
constexpr const char* kHelpFile =
    "/boot/home/config/documentation/Tabulant documentation/Tabulant.html";

}  // namespace

mytbtApp::mytbtApp() : BApplication(kAppSignature) {
  outfilePath.SetTo(kDefaultOutfile, nullptr, false);
  SetFormat(kSeparatedValues);
}

mytbtApp::~mytbtApp() = default;

void mytbtApp::SetFormat(int format) {
  ExportTexts texts;
  if (format == kSeparatedValues) {
    texts = SeparatedValuesTexts();
    outfileType.SetTo("text/plain");
  } else if (format == kHtmlTable) {
    // The path is outside input: the title escapes it.
    const char* path = outfilePath.Path();
    texts = HtmlTableTexts(path != nullptr ? path : "");
    outfileType.SetTo(kHtmlTableType);
  } else {
    return;
  }
  headerString.SetTo(texts.header.c_str());
  sepChars.SetTo(texts.separator.c_str());
  emptyChars.SetTo(texts.emptyField.c_str());
  rowSepChars.SetTo(texts.rowSeparator.c_str());
  footerString.SetTo(texts.footer.c_str());
}

bool mytbtApp::QuitRequested() {
  BAutolock lock(sharedStateLock);
  runEnding = true;
  return true;
}

// A selection that reaches a run that is ending (it waited behind a Go!,
// say) opens nothing here: the application kit hands it to a new instance
// once this one has quit.
void mytbtApp::RefsReceived(BMessage* msg) {
  if (RunIsEnding()) return;
  entry_ref dirRef;
  msg->FindRef("dir_ref", &dirRef);
  ReadingProgress progress(readingWindowDelay);
  const int32 count = CreateFileList(dirRef, msg, &progress);
  if (count != 0) {
    ReadSelectionContents(&progress);
    CreateAllTypesList(&progress);
  }
  progress.Finish();
  if (progress.Cancelled()) {
    // Cancel in the reading window ends the run: no window, nothing
    // written, and a selection still on its way goes to a new instance.
    {
      BAutolock lock(sharedStateLock);
      runEnding = true;
    }
    PostMessage(B_QUIT_REQUESTED);
    return;
  }
  bool choose = false;
  if (count == 0 && msg->FindBool(kChooseFilesFlag, &choose) == B_OK && choose) {
    ChooseFilesInPanel(*msg);
  } else if (count == 0) {
    NoRefsAlert();
  } else if (!RunIsEnding()) {
    BuildGUI();
  }
}

bool mytbtApp::RunIsEnding() {
  BAutolock lock(sharedStateLock);
  return runEnding;
}

void mytbtApp::BuildGUI() {
  myWindow* window = new myWindow();
  ReportUnreadFiles(window);
  window->Show();
}

void mytbtApp::AboutRequested() {
  BAlert* alert = new BAlert("About",
                             "Tabulant Tracker Add-on\n"
                             "Written by the Tabulant developers\n"
                             "Version 1.0beta",
                             "Great", nullptr, nullptr, B_WIDTH_AS_USUAL, B_INFO_ALERT);
  alert->Go();
}

void mytbtApp::Help() {
  const char* args[] = {kHelpFile};
  be_roster->Launch(kBrowserSignature, 1, const_cast<char**>(args), nullptr);
}

void mytbtApp::ChooseFilesInPanel(const BMessage& launch) {
  if (!chooserPanel) {
    BMessenger self(this);
    chooserPanel = std::make_unique<BFilePanel>(B_OPEN_PANEL, &self, nullptr,
                                                B_FILE_NODE | B_DIRECTORY_NODE, true,
                                                new BMessage(launch));
    chooserPanel->SetTitle(kChooseFilesTitle);
  }
  chooserPanel->Show();
}

void mytbtApp::MessageReceived(BMessage* msg) {
  int32 cancelled = 0;
  if (msg->what == B_CANCEL && msg->FindInt32("old_what", &cancelled) == B_OK &&
      static_cast<uint32>(cancelled) == B_REFS_RECEIVED) {
    PostMessage(B_QUIT_REQUESTED);  // nothing chosen: the run ends, as the desktop's Cancel
    return;
  }
  BApplication::MessageReceived(msg);
}

void mytbtApp::NoRefsAlert() {
  BAlert* alert = new BAlert("noarg_alert",
                             "No parameters were passed to the app. What do you want to do?",
                             "Quit", "I need help!", nullptr, B_WIDTH_AS_USUAL, B_OFFSET_SPACING,
                             B_WARNING_ALERT);
  alert->SetShortcut(0, B_ESCAPE);
  switch (alert->Go()) {
    case 0:
      be_app->PostMessage(B_QUIT_REQUESTED);
      break;
    case 1:
      Help();
      break;
    default:  // the dialog was dismissed by the application's own quit
      break;
  }
}
