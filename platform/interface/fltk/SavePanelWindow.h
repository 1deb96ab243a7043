// SavePanelWindow: a non-modal dialog in which the user picks a folder and
// types a file name to save under.
//
// It opens in its start folder (the home folder when none is given) and
// lists the folder's entries, sub-folders first; a double-click on a folder
// (or "..") enters it, a click on a file takes its name. A name may also be
// a path, relative to the shown folder or absolute. Save (or Enter) with a
// name of an existing file asks before replacing it; with a folder's name
// it enters that folder; with a name whose folder does not exist it says so
// and stays. On a save, answer(folder, name) is called and the panel hides
// when it hides when done; Cancel, Escape or the close box call
// answer(nullptr, nullptr) and hide it. closed is called once when it has
// hidden. What the panel asks of the file system goes through reader and
// is answered later (the status line says "Reading ..." meanwhile): a
// folder that takes long to list, or never lists, holds up nothing but
// that panel's listing. A save asked for while a folder is being read is
// made once it is read, in that folder. With file types in the state, a
// "Type:" choice offers them after "All files"; a chosen type gives the
// name its ending on a save (FileTypeEnding.h). Display thread only.
#pragma once

#include <FL/Fl_Double_Window.H>

#include <functional>
#include <memory>
#include <string>

#include "platform/interface/DisplayState.h"
#include "platform/interface/fltk/FolderReader.h"

class AlertWindow;
class Fl_Box;
class Fl_Button;
class Fl_Choice;
class EntryList;
class Fl_Input;

class SavePanelWindow : public Fl_Double_Window {
 public:
  using Answer = std::function<void(const char* folder, const char* name)>;

  // reader outlives the panel.
  SavePanelWindow(const FilePanelState& state, FolderReader& reader, Answer answer,
                  std::function<void()> closed);
  ~SavePanelWindow() override;

  // Hides the panel (and a pending question) without an answer.
  void Withdraw();
  const std::string& Folder() const { return fFolder; }

 private:
  static void FolderEntered(Fl_Widget* widget, void* self);
  static void EntryPicked(Fl_Widget* widget, void* self);
  static void SavePressed(Fl_Widget* widget, void* self);
  static void CancelPressed(Fl_Widget* widget, void* self);

  // Shows folder's entries once they are read; when it is no folder, says
  // so and runs missing.
  void Enter(const std::string& folder, std::function<void()> missing = nullptr);
  void ShowListing(const FolderListing& listing);
  void TrySave();
  const FilePanelFileType* ChosenType() const;  // null: all files
  void SaveAs(const std::string& full, const PathFacts& facts);
  void Finish(const std::string& folder, const std::string& name);
  void Close();
  void Say(const std::string& message);
  void AskToReplace(const std::string& folder, const std::string& name);

  FilePanelState fState;
  FolderReader& fReader;
  // Whether the panel is still there when an answer comes; set and read on
  // the display thread only.
  std::shared_ptr<bool> fAlive = std::make_shared<bool>(true);
  int fListings = 0;      // the listing asked last; an earlier one that comes late is dropped
  bool fListing = false;   // a listing is on its way
  bool fSaveWaits = false;  // Save was pressed while it was
  bool fChecking = false;  // a save waits for what its path names
  Answer fAnswer;
  std::function<void()> fClosed;
  std::string fFolder;
  std::string fStatusText;
  Fl_Input* fFolderField;
  EntryList* fEntries;
  Fl_Input* fNameField;
  Fl_Choice* fTypeChoice = nullptr;  // only with file types
  Fl_Box* fStatus;
  Fl_Button* fCancel;
  Fl_Button* fSave;
  AlertWindow* fQuestion = nullptr;
  bool fClosedOnce = false;
};
