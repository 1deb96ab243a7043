// BFilePanel: a file dialog that is not modal.
//
// Show() opens the panel through the display; the call returns at once.
// When the user saves in a save panel, the panel sends its target a copy of
// its message with an entry_ref "directory" (the chosen folder), a string
// "name" (the file name) and a bool "name_changed" (true when the name was
// changed after the dialog had confirmed it, so that nobody asked about
// replacing a file of that name); with hideWhenDone it then closes, as it does
// on cancel, and Show() opens it again. When the user opens in an open
// panel, the target gets a copy of the message with an entry_ref "refs" for
// each chosen entry, as a file manager sends a selection; a cancel of an open
// panel sends the target B_CANCEL, with the message's code as "old_what".
// Several panels may be open at once.
// The panel takes over the message it is given (null: a B_REFS_RECEIVED
// message) and copies the target (null: be_app). Without a directory it
// opens where the program's last save was made (SaveFolder.h). The reference
// filter and modal flag are accepted and not used. A panel shown from a
// window's thread belongs to that window (the display keeps it over it). A
// panel lives until it is deleted; deleting it closes it. One thread at a
// time; what the display does for the panel never reaches the panel object
// itself.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/app/BMessage.h"
#include "platform/app/BMessenger.h"
#include "platform/interface/DisplayState.h"
#include "platform/storage/EntryRef.h"

class BRefFilter;

class BFilePanel {
 public:
  explicit BFilePanel(file_panel_mode mode = B_OPEN_PANEL, BMessenger* target = nullptr,
                      const entry_ref* directory = nullptr, uint32 nodeFlavors = 0,
                      bool allowMultipleSelection = true, BMessage* message = nullptr,
                      BRefFilter* filter = nullptr, bool modal = false,
                      bool hideWhenDone = true);
  virtual ~BFilePanel();
  BFilePanel(const BFilePanel&) = delete;
  BFilePanel& operator=(const BFilePanel&) = delete;

  void Show();
  void Hide();
  bool IsShowing() const;

  file_panel_mode PanelMode() const { return fState.mode; }
  // The folder the panel opens in, as a host path: the directory it was
  // given; without one, from each Show() on, the folder of the program's
  // last save (SaveFolder.h), the home folder before the first.
  std::string StartFolder() const;
  // The kinds of file a save panel offers (from the next Show() on); the
  // one the user chooses gives the saved name its ending (FileTypeEnding.h).
  void SetFileTypes(std::vector<FilePanelFileType> types) { fState.fileTypes = std::move(types); }
  // The panel's title (from the next Show() on); without one, the display's.
  void SetTitle(std::string title) { fState.title = std::move(title); }

 private:
  struct Shared;
  FilePanelState fState;
  bool fOwnFolder = false;  // a directory was given
  std::shared_ptr<Shared> fShared;
};
