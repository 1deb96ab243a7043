// SavePanelWindow: a non-modal dialog in which the user picks a folder and
// types a file name to save under (FilePanelWindow.h: the folder, its
// listing, the status line).
//
// A click on a file takes its name; a double-click on a folder (or "..")
// enters it. A name may also be a path, relative to the shown folder or
// absolute. Save (or Enter) with a name of an existing file asks before
// replacing it; with a folder's name it enters that folder; with a name
// whose folder does not exist it says so and stays. On a save,
// answer(folder, name) is called and the panel hides when it hides when
// done; Cancel, Escape or the close box call answer(nullptr, nullptr) and
// hide it. A save asked for while a folder is being read is made once it is
// read, in that folder. With file types in the state, a "Type:" choice
// offers them after "All files"; a chosen type gives the name its ending on
// a save (FileTypeEnding.h), before the panel asks about replacing a file
// of that name. Display thread only.
#pragma once

#include <functional>
#include <string>

#include "platform/interface/DisplayState.h"
#include "platform/interface/fltk/FilePanelWindow.h"
#include "platform/interface/fltk/FolderReader.h"

class AlertWindow;
class Fl_Choice;
class Fl_Input;

class SavePanelWindow : public FilePanelWindow {
 public:
  using Answer = std::function<void(const char* folder, const char* name)>;

  // reader outlives the panel.
  SavePanelWindow(const FilePanelState& state, FolderReader& reader, Answer answer,
                  std::function<void()> closed);
  ~SavePanelWindow() override;

 private:
  static void EntryPicked(Fl_Widget* widget, void* self);
  static void SavePressed(Fl_Widget* widget, void* self);
  static void CancelPressed(Fl_Widget* widget, void* self);

  void Listed() override;
  void Hiding() override;
  void TrySave();
  const FilePanelFileType* ChosenType() const;  // null: all files
  void SaveAs(const std::string& full, const PathFacts& facts);
  void Finish(const std::string& folder, const std::string& name);
  void AskToReplace(const std::string& folder, const std::string& name);

  bool fSaveWaits = false;  // Save was pressed while a listing was on its way
  bool fChecking = false;  // a save waits for what its path names
  Answer fAnswer;
  Fl_Input* fNameField;
  Fl_Choice* fTypeChoice = nullptr;  // only with file types
  AlertWindow* fQuestion = nullptr;
};
