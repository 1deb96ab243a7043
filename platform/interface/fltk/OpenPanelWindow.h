// OpenPanelWindow: a non-modal dialog in which the user picks files (and,
// where the panel allows them, folders) to open (FilePanelWindow.h: the
// folder, its listing, the status line).
//
// Lines are chosen as in any list (EntryList.h), several where the panel
// allows them. A double-click on a folder (or "..") enters it, one on a
// file opens what is chosen. Open (or Enter in the list) answers with the
// chosen entries' paths, files and allowed folders, and the panel hides
// when it hides when done; with nothing to open it says so and stays (a
// single chosen folder that may not be opened is entered). Cancel, Escape
// or the close box answer cancelled and hide it. Display thread only.
#pragma once

#include <functional>
#include <string>

#include "platform/interface/DisplayBackend.h"
#include "platform/interface/DisplayState.h"
#include "platform/interface/fltk/FilePanelWindow.h"
#include "platform/interface/fltk/FolderReader.h"

class OpenPanelWindow : public FilePanelWindow {
 public:
  // reader outlives the panel.
  OpenPanelWindow(const FilePanelState& state, FolderReader& reader, FilePanelAnswer answer,
                  std::function<void()> closed);

 private:
  static void EntryPicked(Fl_Widget* widget, void* self);
  static void OpenPressed(Fl_Widget* widget, void* self);
  static void CancelPressed(Fl_Widget* widget, void* self);

  void TryOpen();
  bool FoldersAllowed() const;

  FilePanelAnswer fAnswer;
};
