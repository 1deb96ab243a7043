#include "platform/interface/fltk/SavePanelWindow.h"

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Hold_Browser.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Return_Button.H>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

#include "platform/interface/fltk/AlertWindow.h"
#include "platform/interface/fltk/DialogHints.h"
#include "platform/interface/fltk/Look.h"
#include "platform/interface/fltk/WindowNames.h"

namespace fs = std::filesystem;

namespace {
// In units; the panel multiplies them by the display's scale.
constexpr int kWidth = 440;
constexpr int kHeight = 380;
constexpr int kMargin = 10;
constexpr int kLabelWidth = 60;
constexpr int kRow = 24;
constexpr const char* kParentEntry = "../";

std::string HomeFolder() {
  const char* home = std::getenv("HOME");
  return home != nullptr && *home != '\0' ? std::string(home) : std::string("/");
}

bool LessByName(const std::string& a, const std::string& b) {
  auto lower = [](std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
  };
  std::string la = lower(a), lb = lower(b);
  return la != lb ? la < lb : a < b;
}

// Each panel opened while others are up sits a little lower and to the right.
int gOpenPanels = 0;
}  // namespace

SavePanelWindow::SavePanelWindow(const FilePanelState& state, Answer answer,
                                 std::function<void()> closed)
    : Fl_Double_Window(look::Px(kWidth), look::Px(kHeight)),
      fState(state),
      fAnswer(std::move(answer)),
      fClosed(std::move(closed)) {
  copy_label(window_names::DialogTitle("Save").c_str());
  window_names::ApplyClass(this);
  color(look::ToFlColor(look::kPanel));
  // Laid out in units, placed in pixels.
  auto px = [](int units) { return look::Px(units); };
  int y = kMargin;
  fFolderField = new Fl_Input(px(kMargin + kLabelWidth), px(y),
                              px(kWidth - 2 * kMargin - kLabelWidth), px(kRow), "Folder:");
  fFolderField->when(FL_WHEN_ENTER_KEY_ALWAYS);
  fFolderField->callback(&SavePanelWindow::FolderEntered, this);
  y += kRow + kMargin;
  int listHeight = kHeight - y - 3 * kRow - 4 * kMargin;
  fEntries = new Fl_Hold_Browser(px(kMargin), px(y), px(kWidth - 2 * kMargin), px(listHeight));
  fEntries->color(look::ToFlColor(look::kDocument));
  // Entry names are shown as they are: no "@" formatting codes.
  fEntries->format_char(0);
  fEntries->when(FL_WHEN_CHANGED | FL_WHEN_NOT_CHANGED);
  fEntries->callback(&SavePanelWindow::EntryPicked, this);
  y += listHeight + kMargin;
  fNameField = new Fl_Input(px(kMargin + kLabelWidth), px(y),
                            px(kWidth - 2 * kMargin - kLabelWidth), px(kRow), "Save as:");
  fNameField->when(FL_WHEN_ENTER_KEY_ALWAYS);
  fNameField->callback(&SavePanelWindow::SavePressed, this);
  y += kRow + kMargin / 2;
  fStatus = new Fl_Box(px(kMargin), px(y), px(kWidth - 2 * kMargin), px(kRow));
  fStatus->align(FL_ALIGN_LEFT | FL_ALIGN_INSIDE | FL_ALIGN_CLIP);
  fStatus->labelcolor(fl_rgb_color(176, 0, 0));
  y += kRow + kMargin / 2;
  fCancel = new Fl_Button(px(kWidth - 2 * kMargin - 160), px(y), px(75), px(kRow), "Cancel");
  fCancel->callback(&SavePanelWindow::CancelPressed, this);
  fSave = new Fl_Return_Button(px(kWidth - kMargin - 85), px(y), px(85), px(kRow), "Save");
  fSave->callback(&SavePanelWindow::SavePressed, this);
  end();
  callback(&SavePanelWindow::CancelPressed, this);
  size_range(w(), h(), w(), h());
  int shift = 24 * (gOpenPanels++ % 8);
  position(px(120 + shift), px(80 + shift));

  std::string start = fState.startFolder.empty() ? HomeFolder() : fState.startFolder;
  if (!Enter(start)) Enter(HomeFolder());
  fNameField->take_focus();
}

SavePanelWindow::~SavePanelWindow() {
  if (fQuestion != nullptr) {
    fQuestion->Withdraw();
    Fl::delete_widget(fQuestion);
  }
  --gOpenPanels;
}

bool SavePanelWindow::Enter(const std::string& folder) {
  std::error_code error;
  fs::path path = fs::path(folder).lexically_normal();
  if (path.empty() || !fs::is_directory(path, error)) {
    Say("There is no folder \"" + folder + "\".");
    return false;
  }
  std::string text = path.string();
  if (text.size() > 1 && text.back() == '/') text.pop_back();
  std::vector<std::string> folders, files;
  for (fs::directory_iterator it(path, fs::directory_options::skip_permission_denied, error), end;
       !error && it != end; it.increment(error)) {
    std::string name = it->path().filename().string();
    if (name.empty() || name[0] == '.') continue;
    std::error_code kindError;
    if (it->is_directory(kindError)) {
      folders.push_back(name + "/");
    } else {
      files.push_back(name);
    }
  }
  std::sort(folders.begin(), folders.end(), LessByName);
  std::sort(files.begin(), files.end(), LessByName);
  fFolder = text;
  fFolderField->value(fFolder.c_str());
  fEntries->clear();
  if (fFolder != "/") fEntries->add(kParentEntry);
  for (const std::string& name : folders) fEntries->add(name.c_str());
  for (const std::string& name : files) fEntries->add(name.c_str());
  Say("");
  return true;
}

void SavePanelWindow::Say(const std::string& message) {
  fStatusText = message;
  fStatus->label(fStatusText.c_str());
  fStatus->redraw();
}

void SavePanelWindow::FolderEntered(Fl_Widget*, void* self) {
  auto* panel = static_cast<SavePanelWindow*>(self);
  std::string typed = panel->fFolderField->value();
  if (!panel->Enter(typed)) panel->fFolderField->value(typed.c_str());
}

void SavePanelWindow::EntryPicked(Fl_Widget*, void* self) {
  auto* panel = static_cast<SavePanelWindow*>(self);
  int line = panel->fEntries->value();
  if (line <= 0) return;
  std::string entry = panel->fEntries->text(line);
  bool isFolder = !entry.empty() && entry.back() == '/';
  if (!isFolder) {
    panel->fNameField->value(entry.c_str());
    return;
  }
  if (Fl::event_clicks() == 0) return;  // a folder is entered by a double-click
  Fl::event_clicks(0);
  fs::path target = entry == kParentEntry ? fs::path(panel->fFolder).parent_path()
                                          : fs::path(panel->fFolder) / entry.substr(0, entry.size() - 1);
  panel->Enter(target.string());
}

void SavePanelWindow::SavePressed(Fl_Widget*, void* self) { static_cast<SavePanelWindow*>(self)->TrySave(); }

void SavePanelWindow::TrySave() {
  if (fQuestion != nullptr) return;
  std::string typed = fNameField->value();
  if (typed.empty()) {
    Say("Type a name for the file.");
    return;
  }
  fs::path full = typed[0] == '/' ? fs::path(typed) : fs::path(fFolder) / typed;
  full = full.lexically_normal();
  std::error_code error;
  if (fs::is_directory(full, error)) {
    if (Enter(full.string())) fNameField->value("");
    return;
  }
  std::string name = full.filename().string();
  std::string folder = full.parent_path().string();
  if (name.empty() || name == "." || name == "..") {
    Say("Type a name for the file.");
    return;
  }
  if (folder.empty() || !fs::is_directory(folder, error)) {
    Say("There is no folder \"" + folder + "\".");
    return;
  }
  if (fs::exists(fs::symlink_status(full, error))) {
    AskToReplace(folder, name);
    return;
  }
  Finish(folder, name);
}

void SavePanelWindow::AskToReplace(const std::string& folder, const std::string& name) {
  AlertState question;
  question.title = window_names::DialogTitle("Replace");
  question.text = "\"" + name + "\" already exists in \"" + folder + "\".\nDo you want to replace it?";
  question.buttons = {"Cancel", "Replace"};
  question.shortcuts = {B_ESCAPE, 0};
  question.type = B_WARNING_ALERT;
  deactivate();
  fQuestion = new AlertWindow(question, [this, folder, name](int32 index) {
    Fl::delete_widget(fQuestion);
    fQuestion = nullptr;
    activate();
    if (index == 1) {
      Finish(folder, name);
    } else {
      fNameField->take_focus();
    }
  }, this);
  dialog_hints::Show(fQuestion, this, true);
}

void SavePanelWindow::Finish(const std::string& folder, const std::string& name) {
  if (fAnswer) fAnswer(folder.c_str(), name.c_str());
  if (fState.hideWhenDone) Close();
}

void SavePanelWindow::CancelPressed(Fl_Widget*, void* self) {
  auto* panel = static_cast<SavePanelWindow*>(self);
  // Escape closes an FLTK window; in a save panel it cancels, as the button does.
  if (panel->fClosedOnce) return;
  if (panel->fAnswer) panel->fAnswer(nullptr, nullptr);
  panel->Close();
}

void SavePanelWindow::Close() {
  hide();
  if (fQuestion != nullptr) {
    fQuestion->Withdraw();
    Fl::delete_widget(fQuestion);
    fQuestion = nullptr;
  }
  if (!fClosedOnce) {
    fClosedOnce = true;
    if (fClosed) fClosed();
  }
}

void SavePanelWindow::Withdraw() {
  fClosedOnce = true;  // the owner asked: it knows
  Close();
}
