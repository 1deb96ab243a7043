// The main window's construction: its fixed view tree and initial state.
#include "ui/myWindow.h"

#include "app/mytbtApp.h"
#include "platform/interface/BStringItem.h"

namespace {

constexpr uint32 kFollowTopLeft = B_FOLLOW_LEFT | B_FOLLOW_TOP;
constexpr uint32 kControlFlags = B_WILL_DRAW | B_NAVIGABLE;

// The box comes back unattached and belongs to the caller until AddChild hands it to a parent; the
// helpers below work the same way.
BBox* NewBox(BRect frame, const char* name) {
  return new BBox(frame, name, kFollowTopLeft, B_WILL_DRAW, B_FANCY_BORDER);
}

BStringView* NewStringView(BRect frame, const char* name, const char* text) {
  return new BStringView(frame, name, text, kFollowTopLeft, B_WILL_DRAW);
}

// The button owns the new message, whose what is code. No target is set, so a press goes to the
// window it is attached to, which can tell commands apart only while the codes differ.
BButton* NewButton(BRect frame, const char* name, const char* label, uint32 code) {
  return new BButton(frame, name, label, new BMessage(code), kFollowTopLeft, kControlFlags);
}

BTextControl* NewTextControl(BRect frame, const char* name, const char* label, uint32 code,
                             float divider) {
  auto* control =
      new BTextControl(frame, name, label, "", new BMessage(code), kFollowTopLeft, kControlFlags);
  // The divider counts from the control's own left edge, with the label before it and the editable
  // text after. A control 180 wide with a divider of 130 keeps about 50 for text.
  control->SetDivider(divider);
  return control;
}

}  // namespace

// Reads allTypesList and tbtApp while building, so both must be set up before the window is made.
myWindow::myWindow()
    : BWindow(BRect(100, 40, 550, 600), "Tabulant", B_TITLED_WINDOW,
              B_NOT_RESIZABLE | B_NOT_ZOOMABLE, B_CURRENT_WORKSPACE) {
  mainView = new BView(Bounds(), "mainView", B_FOLLOW_ALL_SIDES,
                       B_WILL_DRAW | B_FULL_UPDATE_ON_RESIZE);
  mainView->SetViewColor(ui_color(B_PANEL_BACKGROUND_COLOR));
  AddChild(mainView);

  // Step 1: the two attribute lists and the buttons between them.
  listsBox = NewBox(BRect(5, 10, 445, 265), "listsBox");
  listsBox->SetLabel("Step 1: Choose the attributes you want to be listed in the file");
  mainView->AddChild(listsBox);

  aListStringView =
      NewStringView(BRect(5, 20, 150, 30), "aListStringView", "Attributes to be listed:");
  listsBox->AddChild(aListStringView);
  iListStringView =
      NewStringView(BRect(265, 20, 390, 30), "iListStringView", "Deactivated attributes:");
  listsBox->AddChild(iListStringView);

  activeList = new myListView(BRect(5, 35, 135, 240), "activeList");
  inactiveList = new myListView(BRect(265, 35, 395, 240), "inactiveList");
  listsBox->AddChild(inactiveList);
  listsBox->AddChild(activeList);
  // Double-clicking an item or pressing Enter sends this message, which the list now owns;
  // inactiveList is given none here.
  activeList->SetInvocationMessage(new BMessage('ainv'));

  // The bar's left edge, 135, is the list's right edge, so the two sit flush. The equal limits of
  // 1.0 are only a start, as BListView fits the range to its contents.
  aListBar = new BScrollBar(BRect(135, 35, 149, 240), "aListBar", activeList, 1.0, 1.0, B_VERTICAL);
  iListBar =
      new BScrollBar(BRect(395, 35, 409, 240), "iListBar", inactiveList, 1.0, 1.0, B_VERTICAL);
  listsBox->AddChild(aListBar);
  listsBox->AddChild(iListBar);

  // The types all start out enabled, in the order of allTypesList, while inactiveList starts
  // empty.
  for (int32 i = 0; i < allTypesList->CountItems(); i++) {
    const char* text = static_cast<BString*>(allTypesList->ItemAt(i))->String();
    activeList->AddItem(new BStringItem(text, 0, true));
  }

  actButton = NewButton(BRect(170, 40, 250, 60), "actButton", "<< Enable", 'btac');
  listsBox->AddChild(actButton);
  deactButton = NewButton(BRect(170, 80, 250, 100), "deactButton", "Disable >>", 'btde');
  listsBox->AddChild(deactButton);
  toggleButton = NewButton(BRect(170, 120, 250, 140), "toggleButton", "Toggle", 'btto');
  listsBox->AddChild(toggleButton);

  // Step 2: the output format, the file-name column and the output file.
  optionsBox = NewBox(BRect(5, 280, 445, 470), "optionsBox");
  optionsBox->SetLabel("Step 2: Choose the output details");
  mainView->AddChild(optionsBox);

  // The frame counts from optionsBox, so its corner (5, 20) lies at (5 + 5, 280 + 20) = (10, 300)
  // in mainView.
  formatBox = NewBox(BRect(5, 20, 435, 100), "formatBox");
  formatBox->SetFont(be_plain_font, B_FONT_ALL);
  formatBox->SetLabel("Output Format:");
  optionsBox->AddChild(formatBox);

  csvRBtn = new BRadioButton(BRect(10, 20, 100, 40), "csvRBtn", "CSV format",
                             new BMessage('btcs'), kFollowTopLeft, kControlFlags);
  // The button has no parent yet, so no sibling is switched off; htmlRBtn keeps its initial off
  // state, which makes CSV the default.
  csvRBtn->SetValue(B_CONTROL_ON);

  sepCharsTxtCtrl = NewTextControl(BRect(100, 10, 280, 30), "sepCharsTxtCtrl",
                                   "Separating character(s): ", 'tcsc', 130);
  formatBox->AddChild(sepCharsTxtCtrl);
  formatBox->AddChild(
      NewStringView(BRect(285, 10, 405, 25), "sepCharsExplanation", "(leave empty to use TAB)"));
  formatBox->AddChild(NewStringView(BRect(285, 30, 420, 45), "emptyCharsExplanation",
                                    "(leave empty to use SPACE)"));
  emptyCharsTxtCtrl = NewTextControl(BRect(100, 30, 280, 50), "emptyCharsTxtCtrl",
                                     "Empty fields' character(s): ", 'tcec', 130);
  formatBox->AddChild(emptyCharsTxtCtrl);

  htmlRBtn = new BRadioButton(BRect(10, 50, 100, 70), "htmlRBtn", "HTML table",
                              new BMessage('btht'), kFollowTopLeft, kControlFlags);
  // Radio buttons exclude one another only among children of the same parent, so both must go into
  // formatBox.
  formatBox->AddChild(csvRBtn);
  formatBox->AddChild(htmlRBtn);

  listFilenamesCBox = new BCheckBox(BRect(10, 115, 200, 135), "listFilenamesCBox",
                                    "List filenames?", new BMessage('chfi'), kFollowTopLeft,
                                    kControlFlags);
  optionsBox->AddChild(listFilenamesCBox);
  listFilenamesCBox->SetValue(B_CONTROL_ON);

  outfileTxtCtrl =
      NewTextControl(BRect(10, 140, 350, 160), "outfileTxtCtrl", "Specify Outfile:", 'tcof', 80);
  // Replaces the empty text from NewTextControl with the application's path as it stands at
  // construction.
  outfileTxtCtrl->SetText(tbtApp->outfilePath.Path());
  optionsBox->AddChild(outfileTxtCtrl);

  browseButton = NewButton(BRect(360, 137, 420, 162), "browseButton", "Browse", 'btbr');
  optionsBox->AddChild(browseButton);

  // Step 3: the button that starts the export.
  beginBox = NewBox(BRect(5, 480, 445, 520), "formatBox");
  mainView->AddChild(beginBox);
  beginBox->SetFont(be_bold_font, B_FONT_ALL);
  beginBox->SetLabel("Step 3: Begin!");

  goButton = NewButton(BRect(160, 10, 260, 30), "goButton", "Go!", 'btgo');
  beginBox->AddChild(goButton);
  // Focus needs a view that is already in a window, so this follows both AddChild calls.
  goButton->MakeFocus(true);

  aboutButton = NewButton(BRect(165, 530, 215, 550), "aboutButton", "About ...", 'btab');
  mainView->AddChild(aboutButton);
  helpButton = NewButton(BRect(220, 530, 265, 550), "helpButton", "Help ...", 'bthe');
  mainView->AddChild(helpButton);
}

// BWindow deletes the views still attached to it, so the member pointers must not be deleted here.
myWindow::~myWindow() = default;
