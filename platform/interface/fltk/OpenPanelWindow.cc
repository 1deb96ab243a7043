/*
 * Turns the lines chosen in a folder list into one answer for the panel's owner. The constructor
 * stacks the list, the status line and the buttons from top to bottom; the static callbacks cast
 * their user data back to the panel and go on to Enter or TryOpen. If there is nothing to open the
 * panel stays up, otherwise fAnswer gets the paths.
 */
#include "platform/interface/fltk/OpenPanelWindow.h"

#include <FL/Fl.H>

#include <filesystem>
#include <utility>

#include "platform/interface/fltk/EntryList.h"

namespace fs = std::filesystem;

OpenPanelWindow::OpenPanelWindow(const FilePanelState& state, FolderReader& reader,
                                 FilePanelAnswer answer, std::function<void()> closed)
    : FilePanelWindow(state, reader, "Open", std::move(closed)), fAnswer(std::move(answer)) {
  int y = kMargin;
  AddFolderAndEntries(&y, 0, fState.allowMultipleSelection, &OpenPanelWindow::EntryPicked);
  AddStatusAndButtons(y, "Open", &OpenPanelWindow::OpenPressed, &OpenPanelWindow::CancelPressed);
  Start();
  fEntries->take_focus();
}

bool OpenPanelWindow::FoldersAllowed() const {
  return (fState.nodeFlavors & B_DIRECTORY_NODE) != 0;
}

void OpenPanelWindow::EntryPicked(Fl_Widget*, void* self) {
  auto* panel = static_cast<OpenPanelWindow*>(self);
  if (Fl::event_clicks() == 0) return;  // a line is chosen by a click, taken by a double-click
  // Zeroing the count keeps later code from taking the same click for a double-click again.
  Fl::event_clicks(0);
  const int line = panel->fEntries->value();
  if (line <= 0) return;
  const std::string entry = panel->fEntries->text(line);
  if (IsFolderLine(entry)) {
    panel->Enter(panel->FolderOfLine(entry));
  } else {
    panel->TryOpen();
  }
}

void OpenPanelWindow::OpenPressed(Fl_Widget*, void* self) {
  static_cast<OpenPanelWindow*>(self)->TryOpen();
}

void OpenPanelWindow::TryOpen() {
  if (fListing) return;  // the lines are those of the folder being left
  std::vector<std::string> chosen;
  std::string folderChosen;
  int chosenLines = 0;
  for (int line = 1; line <= fEntries->size(); line++) {
    if (!fEntries->selected(line)) continue;
    const std::string entry = fEntries->text(line);
    // The parent line is not counted: with only ".." chosen, chosenLines stays 0 and the message
    // is shown.
    if (entry == kParentEntry) continue;
    chosenLines++;
    if (IsFolderLine(entry)) {
      folderChosen = FolderOfLine(entry);
      if (FoldersAllowed()) chosen.push_back(folderChosen);
    } else {
      chosen.push_back((fs::path(fFolder) / entry).lexically_normal().string());
    }
  }
  if (chosen.empty()) {
    // An allowed folder would be in chosen, so this is a folder that may not be opened. Two such
    // folders make chosenLines 2 and get the message, as there is no single one to enter.
    if (chosenLines == 1 && !folderChosen.empty()) {
      Enter(folderChosen);
    } else {
      Say(FoldersAllowed() ? "Choose the files or folders to open." : "Choose the files to open.");
    }
    return;
  }
  if (fAnswer) fAnswer(FilePanelReply::Opened(std::move(chosen)));
  if (fState.hideWhenDone) Close();
}

void OpenPanelWindow::CancelPressed(Fl_Widget*, void* self) {
  auto* panel = static_cast<OpenPanelWindow*>(self);
  if (panel->fClosedOnce) return;
  if (panel->fAnswer) panel->fAnswer(FilePanelReply{});
  panel->Close();
}
