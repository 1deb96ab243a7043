#include "platform/interface/fltk/SavePanelWindow.h"

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Choice.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Return_Button.H>

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "platform/interface/FileTypeEnding.h"
#include "platform/interface/fltk/AlertWindow.h"
#include "platform/interface/fltk/DialogHints.h"
#include "platform/interface/fltk/EntryList.h"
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

// Each panel opened while others are up sits a little lower and to the right.
int gOpenPanels = 0;
}  // namespace

SavePanelWindow::SavePanelWindow(const FilePanelState& state, FolderReader& reader,
                                 Answer answer, std::function<void()> closed)
    : Fl_Double_Window(look::Px(kWidth), look::Px(kHeight)),
      fState(state),
      fReader(reader),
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
  const bool typed = !fState.fileTypes.empty();
  int listHeight = kHeight - y - (typed ? 4 : 3) * kRow - (typed ? 5 : 4) * kMargin;
  fEntries = new EntryList(px(kMargin), px(y), px(kWidth - 2 * kMargin), px(listHeight));
  fEntries->color(look::ToFlColor(look::kDocument));
  fEntries->when(FL_WHEN_CHANGED | FL_WHEN_NOT_CHANGED);
  fEntries->callback(&SavePanelWindow::EntryPicked, this);
  y += listHeight + kMargin;
  fNameField = new Fl_Input(px(kMargin + kLabelWidth), px(y),
                            px(kWidth - 2 * kMargin - kLabelWidth), px(kRow), "Save as:");
  fNameField->when(FL_WHEN_ENTER_KEY_ALWAYS);
  fNameField->callback(&SavePanelWindow::SavePressed, this);
  if (typed) {
    y += kRow + kMargin;
    fTypeChoice = new Fl_Choice(px(kMargin + kLabelWidth), px(y),
                                px(kWidth - 2 * kMargin - kLabelWidth), px(kRow), "Type:");
    // Labels are set as text after adding, so a '/' in one makes no submenu.
    fTypeChoice->add(kAllFilesLabel);
    for (const FilePanelFileType& type : fState.fileTypes) {
      int index = fTypeChoice->add("x");
      fTypeChoice->replace(index, type.label.c_str());
    }
    fTypeChoice->value(0);
  }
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
  // Names typed before the listing comes are saved in the start folder.
  fFolder = fs::path(start).lexically_normal().string();
  fFolderField->value(fFolder.c_str());
  Enter(start, [this] { Enter(HomeFolder()); });
  fNameField->take_focus();
}

SavePanelWindow::~SavePanelWindow() {
  *fAlive = false;
  if (fQuestion != nullptr) {
    fQuestion->Withdraw();
    Fl::delete_widget(fQuestion);
  }
  --gOpenPanels;
}

void SavePanelWindow::Enter(const std::string& folder, std::function<void()> missing) {
  const int asked = ++fListings;
  fListing = true;
  Say("Reading \"" + folder + "\" ...");
  std::shared_ptr<bool> alive = fAlive;
  fReader.List(folder, [this, alive, asked, folder, missing](const FolderListing& listing) {
    if (!*alive || asked != fListings) return;
    fListing = false;
    if (!listing.isFolder) {
      Say("There is no folder \"" + folder + "\".");
      if (missing) missing();
    } else {
      ShowListing(listing);
    }
    if (fSaveWaits && !fListing) {
      fSaveWaits = false;
      TrySave();
    }
  });
}

void SavePanelWindow::ShowListing(const FolderListing& listing) {
  fFolder = listing.folder;
  fFolderField->value(fFolder.c_str());
  fEntries->ShowLines(fFolder != "/" ? kParentEntry : nullptr, listing.entries);
  Say("");
}

void SavePanelWindow::Say(const std::string& message) {
  fStatusText = message;
  fStatus->label(fStatusText.c_str());
  fStatus->redraw();
}

void SavePanelWindow::FolderEntered(Fl_Widget*, void* self) {
  auto* panel = static_cast<SavePanelWindow*>(self);
  panel->Enter(panel->fFolderField->value());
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
  if (fQuestion != nullptr || fChecking) return;
  if (fListing) {
    fSaveWaits = true;  // saved in the folder being read, once it is
    return;
  }
  std::string typed = fNameField->value();
  if (typed.empty()) {
    Say("Type a name for the file.");
    return;
  }
  if (const FilePanelFileType* type = ChosenType()) {
    typed = NameWithTypeEnding(typed, *type);
    fNameField->value(typed.c_str());
  }
  fs::path full = typed[0] == '/' ? fs::path(typed) : fs::path(fFolder) / typed;
  const std::string path = full.lexically_normal().string();
  fChecking = true;
  std::shared_ptr<bool> alive = fAlive;
  fReader.Inspect(path, [this, alive, path](const PathFacts& facts) {
    if (!*alive) return;
    fChecking = false;
    SaveAs(path, facts);
  });
}

const FilePanelFileType* SavePanelWindow::ChosenType() const {
  if (fTypeChoice == nullptr) return nullptr;
  const int chosen = fTypeChoice->value();  // 0: all files
  if (chosen < 1 || static_cast<size_t>(chosen) > fState.fileTypes.size()) return nullptr;
  return &fState.fileTypes[static_cast<size_t>(chosen) - 1];
}

void SavePanelWindow::SaveAs(const std::string& path, const PathFacts& facts) {
  if (facts.isFolder) {
    fNameField->value("");
    Enter(path);
    return;
  }
  fs::path full(path);
  std::string name = full.filename().string();
  std::string folder = full.parent_path().string();
  if (name.empty() || name == "." || name == "..") {
    Say("Type a name for the file.");
    return;
  }
  if (folder.empty() || !facts.parentIsFolder) {
    Say("There is no folder \"" + folder + "\".");
    return;
  }
  if (facts.exists) {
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
