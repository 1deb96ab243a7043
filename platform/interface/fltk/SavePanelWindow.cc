/*
 * Takes a typed or picked name through to a folder and name for the answer. TrySave builds the
 * full path and has the reader inspect it; SaveAs gets the facts and enters a folder, reports a
 * problem, asks about replacing, or goes on to Finish. fSaveWaits holds a save back until the
 * listing is in, while fChecking and fQuestion turn further saves away until the inspection or the
 * question is over.
 */
#include "platform/interface/fltk/SavePanelWindow.h"

#include <FL/Fl.H>
#include <FL/Fl_Choice.H>
#include <FL/Fl_Input.H>

#include <filesystem>
#include <vector>

#include "platform/interface/FileTypeEnding.h"
#include "platform/interface/fltk/AlertWindow.h"
#include "platform/interface/fltk/DialogHints.h"
#include "platform/interface/fltk/EntryList.h"
#include "platform/interface/fltk/Look.h"
#include "platform/interface/fltk/WindowNames.h"

namespace fs = std::filesystem;

SavePanelWindow::SavePanelWindow(const FilePanelState& state, FolderReader& reader,
                                 Answer answer, std::function<void()> closed)
    : FilePanelWindow(state, reader, "Save", std::move(closed)), fAnswer(std::move(answer)) {
  // Laid out in units, placed in pixels.
  auto px = [](int units) { return look::Px(units); };
  int y = kMargin;
  const bool typed = !fState.fileTypes.empty();
  // The second argument matches the rows added below the list: 1 for the name, 2 with the type
  // choice.
  AddFolderAndEntries(&y, typed ? 2 : 1, false, &SavePanelWindow::EntryPicked);
  fNameField = new Fl_Input(px(kMargin + kLabelWidth), px(y),
                            px(kWidth - 2 * kMargin - kLabelWidth), px(kRow), "Save as:");
  // Enter calls back even when the text is unchanged, so the same name can be tried again after a
  // refusal.
  fNameField->when(FL_WHEN_ENTER_KEY_ALWAYS);
  fNameField->callback(&SavePanelWindow::SavePressed, this);
  if (typed) {
    y += kRow + kMargin;
    fTypeChoice = new Fl_Choice(px(kMargin + kLabelWidth), px(y),
                                px(kWidth - 2 * kMargin - kLabelWidth), px(kRow), "Type:");
    // Labels are set as text after adding, so a '/' in one makes no submenu.
    fTypeChoice->add(kAllFilesLabel);
    for (const FilePanelFileType& type : fState.fileTypes) {
      // Type n of fileTypes, counted from 0, becomes entry n + 1, after "All files"; ChosenType
      // relies on this order.
      int index = fTypeChoice->add("x");
      fTypeChoice->replace(index, type.label.c_str());
    }
    fTypeChoice->value(0);
  }
  y += kRow + kMargin / 2;
  AddStatusAndButtons(y, "Save", &SavePanelWindow::SavePressed, &SavePanelWindow::CancelPressed);
  Start();
  fNameField->take_focus();
}

SavePanelWindow::~SavePanelWindow() {
  // The question's callback uses this panel, so a question still up is withdrawn before the panel
  // goes. If Hiding ran first, fQuestion is already null.
  if (fQuestion != nullptr) {
    fQuestion->Withdraw();
    Fl::delete_widget(fQuestion);
  }
}

void SavePanelWindow::Listed() {
  if (!fSaveWaits) return;
  // Cleared before the call, because TrySave sets it again if another listing is under way.
  fSaveWaits = false;
  TrySave();
}

void SavePanelWindow::EntryPicked(Fl_Widget*, void* self) {
  auto* panel = static_cast<SavePanelWindow*>(self);
  int line = panel->fEntries->value();
  if (line <= 0) return;
  std::string entry = panel->fEntries->text(line);
  if (!IsFolderLine(entry)) {
    panel->fNameField->value(entry.c_str());
    return;
  }
  if (Fl::event_clicks() == 0) return;  // a folder is entered by a double-click
  Fl::event_clicks(0);
  panel->Enter(panel->FolderOfLine(entry));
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
    // The ending is added before the path is built, so the inspection and the replace question
    // concern the name that is really saved.
    typed = NameWithTypeEnding(typed, *type);
    fNameField->value(typed.c_str());
  }
  // With /tmp shown, "a/../b.txt" becomes /tmp/b.txt, while "/srv/b.txt" keeps its own folder.
  fs::path full = typed[0] == '/' ? fs::path(typed) : fs::path(fFolder) / typed;
  const std::string path = full.lexically_normal().string();
  fChecking = true;
  // The reader may answer after the panel is gone. The captured copy keeps the flag readable then,
  // and it is tested before a member is touched.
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
  // FLTK gives -1 when nothing is chosen, which counts as no type, like entry 0. Entry 1 is
  // fileTypes[0].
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
  // A path ending in a slash has an empty last part, so "/tmp/new/" gets here when there is no
  // such folder.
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
  // The panel takes no input while the question is up; the callback below activates it again
  // before saving or returning to the name.
  deactivate();
  fQuestion = new AlertWindow(question, [this, folder, name](int32 index) {
    // This runs inside the question's own callback, so the window is only scheduled for deletion:
    // Fl::delete_widget waits for the event loop. Clearing fQuestion lets TrySave work again and
    // keeps Hiding, which Finish may lead to, from deleting it twice.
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

void SavePanelWindow::Hiding() {
  if (fQuestion == nullptr) return;
  fQuestion->Withdraw();
  Fl::delete_widget(fQuestion);
  fQuestion = nullptr;
}
