// FilePanelWindow: what our file panels share, whichever their mode. A
// panel shows a folder: a "Folder:" field on top (a folder typed there and
// Enter goes there), the folder's entries below it (EntryList.h; "../"
// first but in "/"), a status line and, at the bottom, Cancel beside the
// panel's default button. It opens in its start folder (the home folder
// when none is given, or when the start folder is gone). What the panel
// asks of the file system goes through reader and is answered later (the
// status line says "Reading ..." meanwhile): a folder that takes long to
// list, or never lists, holds up nothing but that panel's listing. The
// display brings a panel to the front (show) and takes it down without an
// answer (Withdraw); closed is called once when it has hidden. Each panel
// opened while others are up sits a little lower and to the right of the
// one before. Display thread only.
#pragma once

#include <FL/Fl_Double_Window.H>

#include <functional>
#include <memory>
#include <string>

#include "platform/interface/DisplayState.h"
#include "platform/interface/fltk/FolderReader.h"

class EntryList;
class Fl_Box;
class Fl_Button;
class Fl_Input;

class FilePanelWindow : public Fl_Double_Window {
 public:
  ~FilePanelWindow() override;

  void Withdraw();
  const std::string& Folder() const { return fFolder; }

 protected:
  // In units; the panel multiplies them by the display's scale.
  static constexpr int kWidth = 440;
  static constexpr int kHeight = 380;
  static constexpr int kMargin = 10;
  static constexpr int kLabelWidth = 60;
  static constexpr int kRow = 24;
  static constexpr const char* kParentEntry = "../";

  // Titled state.title, else "PROGRAM: dialog"; reader outlives the panel.
  FilePanelWindow(const FilePanelState& state, FolderReader& reader, const char* dialog,
                  std::function<void()> closed);

  // The layout, top to bottom; y (in units) is where the next part goes.
  // The entries take what the rows below them leave (rowsBelow rows of
  // fields besides the status line and the buttons).
  void AddFolderAndEntries(int* y, int rowsBelow, bool several, Fl_Callback* picked);
  void AddStatusAndButtons(int y, const char* action, Fl_Callback* act, Fl_Callback* cancel);
  // Ends the layout and lists the start folder.
  void Start();

  // Shows folder's entries once they are read; when it is no folder, says
  // so and runs missing. Listed runs after either.
  void Enter(const std::string& folder, std::function<void()> missing = nullptr);
  virtual void Listed() {}
  void Say(const std::string& message);
  // Hides the panel; Hiding runs first.
  void Close();
  virtual void Hiding() {}

  static bool IsFolderLine(const std::string& line);
  // The folder a folder line of the list names ("../": the parent).
  std::string FolderOfLine(const std::string& line) const;

  FilePanelState fState;
  FolderReader& fReader;
  // Whether the panel is still there when an answer comes; set and read on
  // the display thread only.
  std::shared_ptr<bool> fAlive = std::make_shared<bool>(true);
  bool fListing = false;  // a listing is on its way
  bool fClosedOnce = false;
  std::string fFolder;
  Fl_Input* fFolderField = nullptr;
  EntryList* fEntries = nullptr;
  Fl_Button* fCancel = nullptr;
  Fl_Button* fDefault = nullptr;

 private:
  static void FolderEntered(Fl_Widget* widget, void* self);

  int fListings = 0;  // the listing asked last; an earlier one that comes late is dropped
  std::function<void()> fClosed;
  std::string fStatusText;
  Fl_Box* fStatus = nullptr;
};
