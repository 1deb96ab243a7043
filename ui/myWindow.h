// The main window: three framed steps that choose the attributes, the
// output details and start the export. Built once by the application on
// its own thread; from Show() on its views are used only on the window's
// thread, where its commands run.
#pragma once

#include <string>

#include "platform/interface/BBox.h"
#include "platform/interface/BButton.h"
#include "platform/interface/BCheckBox.h"
#include "platform/interface/BRadioButton.h"
#include "platform/interface/BScrollBar.h"
#include "platform/interface/BStringView.h"
#include "platform/interface/BTextControl.h"
#include "platform/interface/BView.h"
#include "platform/interface/BWindow.h"
#include "platform/support/BString.h"
#include "ui/myListView.h"

class myWindow : public BWindow {
 public:
  myWindow();
  ~myWindow() override;

  void MessageReceived(BMessage* message) override;
  bool QuitRequested() override;

  BBox* beginBox;
  BBox* listsBox;
  BBox* optionsBox;
  BBox* formatBox;
  BButton* actButton;
  BButton* deactButton;
  BButton* toggleButton;
  BButton* aboutButton;
  BButton* browseButton;
  BButton* goButton;
  BButton* helpButton;
  BCheckBox* listFilenamesCBox;
  myListView* activeList;
  myListView* inactiveList;
  BStringView* aListStringView;
  BStringView* iListStringView;
  BRadioButton* csvRBtn;
  BRadioButton* htmlRBtn;
  BScrollBar* aListBar;
  BScrollBar* iListBar;
  BTextControl* sepCharsTxtCtrl;
  BTextControl* emptyCharsTxtCtrl;
  BTextControl* outfileTxtCtrl;
  BView* mainView;

 private:
  void ChooseOutfile(BMessage* message);
  // Go, once the user has agreed to replace the file that the output path
  // names, unless the save panel asked already; Cancel leaves all as it was.
  void GoWhenConfirmed();
  // The output path when Go would replace a file there that nobody
  // confirmed; "" when there is nothing to ask.
  std::string OutfileToConfirm() const;
  // Asks whether to replace the file at path; true for "Replace".
  bool AskToReplace(const std::string& path);
  void Go();
  // The export's progress on the "Go!" button while rows remain, its own
  // label again once all are read.
  void ShowGoProgress(size_t done, size_t all);
  // About, Help and an invoked item: they wait for the user and touch no
  // shared state, so they run without holding it.
  void RunDialogCommand(uint32 code);

  BString goLabel;  // the button's own label while it shows progress
  BString confirmedOutfile;  // the output path the save panel confirmed
};
