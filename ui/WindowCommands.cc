// The main window's commands: what each control's message does.
#include <cstdio>
#include <cstring>
#include <string>

#include "app/mytbtApp.h"
#include "platform/app/BMessenger.h"
#include "platform/interface/BAlert.h"
#include "platform/interface/BFilePanel.h"
#include "platform/interface/BStringItem.h"
#include "platform/storage/BDirectory.h"
#include "platform/storage/BPath.h"
#include "ui/myWindow.h"

namespace {

// Moves the selected items of `from` to the end of `to`, each in its turn
// from the top; the scan starts again at the top after every move.
void MoveSelectedItems(BListView* from, BListView* to) {
  int32 i = 0;
  while (i < from->CountItems()) {
    if (from->IsItemSelected(i)) {
      to->AddItem(from->ItemAt(i));
      from->RemoveItem(i);
      i = 0;
    } else {
      i++;
    }
  }
}

void MoveAllItems(BListView* from, BListView* to) {
  while (from->CountItems() > 0) {
    to->AddItem(from->ItemAt(0));
    from->RemoveItem(static_cast<int32>(0));
  }
}

// Copies a control's text into a setting unless the text is empty.
void TakeTextUnlessEmpty(BTextControl* control, BString& setting) {
  if (strcmp(control->Text(), "") != 0) setting.SetTo(control->Text());
}

// The names taken for the export and the objects of a save panel live until
// the process ends, as the application's other lists do.
BString* NewActiveTypeName(const char* text) { return new BString(text); }

void ShowSavePanel(BWindow* window) {
  BMessage* panelMessage = new BMessage('fpof');
  BMessenger* target = new BMessenger(window, nullptr, nullptr);
  BFilePanel* panel = new BFilePanel(B_SAVE_PANEL, target, nullptr, B_FILE_NODE, false,
                                     panelMessage, nullptr, false, true);
  // Choosing one only gives the name its ending; what is written follows
  // from the name and the format chosen in the window.
  panel->SetFileTypes({{"Tab-separated text", {".tsv", ".txt"}},
                       {"Excel spreadsheet", {".xlsx"}},
                       {"OpenDocument spreadsheet", {".ods"}},
                       {"HTML table", {".html"}}});
  panel->Show();
}

bool IsDialogCommand(uint32 code) { return code == 'btab' || code == 'bthe' || code == 'ainv'; }

bool IsWindowCommand(uint32 code) {
  switch (code) {
    case 'btac': case 'btde': case 'btto': case 'btcs': case 'btht':
    case 'tcsc': case 'tcec': case 'chfi': case 'tcof': case 'btbr':
    case 'fpof': case 'btgo': case 'btab': case 'bthe': case 'ainv':
      return true;
    default:
      return false;
  }
}

}  // namespace

void myWindow::MessageReceived(BMessage* message) {
  if (message->what == kUnreadFilesMessage) {
    const char* text = nullptr;
    if (message->FindString("text", &text) == B_OK) {
      BAlert* alert = new BAlert("contents_read_fail", text, "OK", nullptr, nullptr,
                                 B_WIDTH_AS_USUAL, B_WARNING_ALERT);
      alert->Go();
    }
    return;
  }
  if (!IsWindowCommand(message->what)) {
    BWindow::MessageReceived(message);
    return;
  }
  // The settings, the table and the file list belong to the application and
  // are shared with its other windows and its own thread. Once the run ends
  // (a "Go!" in any window, or the application's quit) every command of
  // every window is ignored.
  if (message->what == 'btgo') {
    GoWhenConfirmed();
    return;
  }
  if (IsDialogCommand(message->what)) {
    bool runEnding;
    {
      BAutolock lock(tbtApp->sharedStateLock);
      runEnding = tbtApp->runEnding;
    }
    if (!runEnding) RunDialogCommand(message->what);
    return;
  }
  BAutolock lock(tbtApp->sharedStateLock);
  if (tbtApp->runEnding) return;
  switch (message->what) {
    case 'btac':
      MoveSelectedItems(inactiveList, activeList);
      break;
    case 'btde':
      MoveSelectedItems(activeList, inactiveList);
      break;
    case 'btto':
      if (activeList->CountItems() > 0)
        MoveAllItems(activeList, inactiveList);
      else
        MoveAllItems(inactiveList, activeList);
      break;
    case 'btcs':
      sepCharsTxtCtrl->SetEnabled(true);
      emptyCharsTxtCtrl->SetEnabled(true);
      tbtApp->SetFormat(mytbtApp::kSeparatedValues);
      break;
    case 'btht':
      sepCharsTxtCtrl->SetEnabled(false);
      emptyCharsTxtCtrl->SetEnabled(false);
      tbtApp->SetFormat(mytbtApp::kHtmlTable);
      break;
    case 'tcsc':
      TakeTextUnlessEmpty(sepCharsTxtCtrl, tbtApp->sepChars);
      break;
    case 'tcec':
      TakeTextUnlessEmpty(emptyCharsTxtCtrl, tbtApp->emptyChars);
      break;
    case 'chfi':
      break;
    case 'tcof':
      tbtApp->outfilePath.SetTo(outfileTxtCtrl->Text(), nullptr, false);
      confirmedOutfile = "";
      break;
    case 'btbr':
      ShowSavePanel(this);
      break;
    case 'fpof':
      ChooseOutfile(message);
      break;
  }
}

void myWindow::RunDialogCommand(uint32 code) {
  switch (code) {
    case 'btab':
      tbtApp->AboutRequested();
      break;
    case 'bthe':
      tbtApp->Help();
      break;
    case 'ainv': {
      printf("Item was invoked\n");
      fflush(stdout);
      BAlert* alert = new BAlert("invoc_alert", "Item was invoked", "Ok", nullptr, nullptr,
                                 B_WIDTH_AS_USUAL, B_INFO_ALERT);
      alert->Go();
      break;
    }
  }
}

void myWindow::ChooseOutfile(BMessage* message) {
  entry_ref directoryRef;
  const char* name = nullptr;
  if (message->FindRef("directory", &directoryRef) != B_OK ||
      message->FindString("name", &name) != B_OK)
    return;

  BDirectory directory;
  directory.SetTo(&directoryRef);
  BEntry directoryEntry;
  directory.GetEntry(&directoryEntry);
  BPath directoryPath;
  directoryEntry.GetPath(&directoryPath);

  tbtApp->outfileString.SetTo(directoryPath.Path());
  tbtApp->outfileString.Append("/", 1);
  tbtApp->outfileString.Append(name, static_cast<int32>(strlen(name)));
  tbtApp->outfilePath.SetTo(tbtApp->outfileString.String(), nullptr, false);
  outfileTxtCtrl->SetText(tbtApp->outfileString.String());
  // The panel asked before it answered with a file that exists, unless the
  // name was changed after it asked: then Go! asks, as for a typed path.
  bool nameChanged = false;
  if (message->FindBool("name_changed", &nameChanged) != B_OK) nameChanged = false;
  confirmedOutfile = nameChanged ? BString() : tbtApp->outfileString;
}

void myWindow::GoWhenConfirmed() {
  std::string answered;  // the path the user agreed to replace
  for (;;) {
    std::string path;
    {
      BAutolock lock(tbtApp->sharedStateLock);
      if (tbtApp->runEnding) return;
      path = OutfileToConfirm();
      if (path.empty() || path == answered) {
        Go();
        return;
      }
    }
    // The question waits for the user without holding the shared state;
    // whatever changed meanwhile is looked at again.
    if (!AskToReplace(path)) return;
    answered = path;
  }
}

std::string myWindow::OutfileToConfirm() const {
  const char* path = tbtApp->outfilePath.Path();
  if (path == nullptr || confirmedOutfile == path) return "";
  // Only a file is replaced: a device is written, anything else refused.
  // Neither is a file of the export, which is refused without a question.
  if (!BEntry(path, true).IsFile() || tbtApp->OutfileIsAnInput()) return "";
  return path;
}

bool myWindow::AskToReplace(const std::string& path) {
  const BPath typed(path.c_str());
  BPath folder;
  std::string text = "\"" + std::string(typed.Leaf() != nullptr ? typed.Leaf() : path.c_str()) +
                     "\" already exists";
  if (typed.GetParent(&folder) == B_OK && std::strcmp(folder.Path(), ".") != 0) text += " in \"" + std::string(folder.Path()) + "\"";
  text += ".\nDo you want to replace it?";
  BAlert* question = new BAlert("outfile_exists_alert", text.c_str(), "Cancel", "Replace",
                                nullptr, B_WIDTH_AS_USUAL, B_WARNING_ALERT);
  question->SetShortcut(0, B_ESCAPE);
  return question->Go() == 1;
}

void myWindow::Go() {
  tbtApp->runEnding = true;
  for (int32 i = 0; i < activeList->CountItems(); i++) {
    auto* item = static_cast<BStringItem*>(activeList->ItemAt(i));
    activeTypesList->AddItem(NewActiveTypeName(item->Text()));
  }
  // The separated-values texts apply only to that format: while the HTML
  // table is chosen its own separator and empty-cell texts stay.
  const bool separatedValues = csvRBtn->Value() == B_CONTROL_ON;
  if (separatedValues) TakeTextUnlessEmpty(emptyCharsTxtCtrl, tbtApp->emptyChars);
  // Nothing changes the controls while the command runs, so the texts taken
  // before the table is read are those the table's writer would take after.
  if (separatedValues) TakeTextUnlessEmpty(sepCharsTxtCtrl, tbtApp->sepChars);
  tbtApp->listFilenames = listFilenamesCBox->Value() != 0;
  // The table is written as it is read; a long export shows how far it is
  // on the button, which says "Go!" again before any alert.
  tbtApp->StreamTableToOutfile([this](size_t done, size_t all) { ShowGoProgress(done, all); });

  be_app->PostMessage(B_QUIT_REQUESTED, this, nullptr);
  be_app->PostMessage(B_QUIT_REQUESTED, be_app, nullptr);
}

void myWindow::ShowGoProgress(size_t done, size_t all) {
  const bool working = goLabel.Length() > 0;
  if (done >= all) {
    if (!working) return;
    goButton->SetLabel(goLabel.String());
    goLabel = "";
  } else {
    if (!working) goLabel = goButton->Label();
    char text[32];
    std::snprintf(text, sizeof text, "Working %d%%", static_cast<int>(done * 100 / all));
    goButton->SetLabel(text);
  }
  UpdateIfNeeded();
}

bool myWindow::QuitRequested() {
  be_app->PostMessage(B_QUIT_REQUESTED, be_app, nullptr);
  return true;
}
