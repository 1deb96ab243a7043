// The main window's view tree and initial state, built as a user first sees it.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/app/LaunchRole.h"
#include "platform/interface/BStringItem.h"
#include "tests/app/AppFixture.h"
#include "ui/myWindow.h"

namespace {

// Builds the main window in a test application and checks its view tree, its settings, its opening
// state and how its active list is filled from the catalogue. The helpers flatten the live view
// tree, parents first, into Rows, which the tree test compares with kExpectedTree index by index.
// Fixture tests each get a new window, made after the base set-up and deleted before the base
// tear-down. The catalogue test makes its own application and window, because allTypesList has to
// be filled before the window is built.
std::string ClassOf(BView* view) {
  if (dynamic_cast<myListView*>(view)) return "myListView";
  if (dynamic_cast<BBox*>(view)) return "BBox";
  if (dynamic_cast<BStringView*>(view)) return "BStringView";
  if (dynamic_cast<BRadioButton*>(view)) return "BRadioButton";
  if (dynamic_cast<BCheckBox*>(view)) return "BCheckBox";
  if (dynamic_cast<BButton*>(view)) return "BButton";
  if (dynamic_cast<BTextControl*>(view)) return "BTextControl";
  if (dynamic_cast<BScrollBar*>(view)) return "BScrollBar";
  // A view that matches no class above comes out as BView, which is what the root mainView is
  // expected to be. A list that is not a myListView would land here too and fail its row.
  return "BView";
}

// Boxes and string views are asked through their own classes; buttons, radio buttons, check boxes
// and text controls all answer through BControl. Lists, scroll bars and the root view give an
// empty label.
std::string LabelOf(BView* view) {
  if (auto* box = dynamic_cast<BBox*>(view)) return box->Label();
  if (auto* text = dynamic_cast<BStringView*>(view)) return text->Text();
  if (auto* control = dynamic_cast<BControl*>(view)) return control->Label();
  return "";
}

// Controls and lists keep their message in different places, so both are tried. A view without a
// message gives 0: inactiveList is expected with 0, activeList with 'ainv'.
uint32 CodeOf(BView* view) {
  BMessage* message = nullptr;
  if (auto* control = dynamic_cast<BControl*>(view)) message = control->Message();
  if (auto* list = dynamic_cast<BListView*>(view)) message = list->InvocationMessage();
  return message != nullptr ? message->what : 0;
}

// One view of the tree, flattened for comparison. The parent is held by name only, and two boxes
// are both named formatBox, so the row's position is what tells their children apart.
struct Row {
  std::string cls, name, parent;
  BRect frame;
  std::string label;
  uint32 code;
  uint32 flags;
};

// Every view in the order it was attached: parents before children.
void Collect(BView* view, std::vector<Row>* rows) {
  BView* parent = view->Parent();
  rows->push_back({ClassOf(view), view->Name(), parent != nullptr ? parent->Name() : "",
                   view->Frame(), LabelOf(view), CodeOf(view), view->Flags()});
  // Recursing after the view's own row is pushed gives depth-first order: listsBox, then its
  // children, then optionsBox. Pushing later would shift every index of the comparison.
  for (int32 i = 0; i < view->CountChildren(); i++) Collect(view->ChildAt(i), rows);
}

constexpr uint32 kDraw = B_WILL_DRAW;
constexpr uint32 kControl = B_WILL_DRAW | B_NAVIGABLE;
constexpr uint32 kList = B_WILL_DRAW | B_FRAME_EVENTS | B_NAVIGABLE;
// Scroll bars are made without flags of the window's choosing.
constexpr uint32 kKitFlags = ~0u;

// Rows stand in the order Collect visits them, not by place on screen: inactiveList comes before
// activeList although it lies to its right. Frames are in the parent's coordinates. A view added
// to the window needs its row at the same attach position, or the rows after it no longer match.
const std::vector<Row> kExpectedTree = {
    {"BView", "mainView", "", BRect(0, 0, 450, 560), "", 0, B_WILL_DRAW | B_FULL_UPDATE_ON_RESIZE},
    {"BBox", "listsBox", "mainView", BRect(5, 10, 445, 265),
     "Step 1: Choose the attributes you want to be listed in the file", 0, kDraw},
    {"BStringView", "aListStringView", "listsBox", BRect(5, 20, 150, 30),
     "Attributes to be listed:", 0, kDraw},
    {"BStringView", "iListStringView", "listsBox", BRect(265, 20, 390, 30),
     "Deactivated attributes:", 0, kDraw},
    {"myListView", "inactiveList", "listsBox", BRect(265, 35, 395, 240), "", 0, kList},
    {"myListView", "activeList", "listsBox", BRect(5, 35, 135, 240), "", 'ainv', kList},
    {"BScrollBar", "aListBar", "listsBox", BRect(135, 35, 149, 240), "", 0, kKitFlags},
    {"BScrollBar", "iListBar", "listsBox", BRect(395, 35, 409, 240), "", 0, kKitFlags},
    {"BButton", "actButton", "listsBox", BRect(170, 40, 250, 60), "<< Enable", 'btac', kControl},
    {"BButton", "deactButton", "listsBox", BRect(170, 80, 250, 100), "Disable >>", 'btde',
     kControl},
    {"BButton", "toggleButton", "listsBox", BRect(170, 120, 250, 140), "Toggle", 'btto', kControl},
    {"BBox", "optionsBox", "mainView", BRect(5, 280, 445, 470),
     "Step 2: Choose the output details", 0, kDraw},
    {"BBox", "formatBox", "optionsBox", BRect(5, 20, 435, 100), "Output Format:", 0, kDraw},
    {"BTextControl", "sepCharsTxtCtrl", "formatBox", BRect(100, 10, 280, 30),
     "Separating character(s): ", 'tcsc', kControl},
    {"BStringView", "sepCharsExplanation", "formatBox", BRect(285, 10, 405, 25),
     "(leave empty to use TAB)", 0, kDraw},
    {"BStringView", "emptyCharsExplanation", "formatBox", BRect(285, 30, 420, 45),
     "(leave empty to use SPACE)", 0, kDraw},
    {"BTextControl", "emptyCharsTxtCtrl", "formatBox", BRect(100, 30, 280, 50),
     "Empty fields' character(s): ", 'tcec', kControl},
    {"BRadioButton", "csvRBtn", "formatBox", BRect(10, 20, 100, 40), "CSV format", 'btcs',
     kControl},
    {"BRadioButton", "htmlRBtn", "formatBox", BRect(10, 50, 100, 70), "HTML table", 'btht',
     kControl},
    {"BCheckBox", "listFilenamesCBox", "optionsBox", BRect(10, 115, 200, 135), "List filenames?",
     'chfi', kControl},
    {"BTextControl", "outfileTxtCtrl", "optionsBox", BRect(10, 140, 350, 160), "Specify Outfile:",
     'tcof', kControl},
    {"BButton", "browseButton", "optionsBox", BRect(360, 137, 420, 162), "Browse", 'btbr',
     kControl},
    {"BBox", "formatBox", "mainView", BRect(5, 480, 445, 520), "Step 3: Begin!", 0, kDraw},
    {"BButton", "goButton", "formatBox", BRect(160, 10, 260, 30), "Go!", 'btgo', kControl},
    {"BButton", "aboutButton", "mainView", BRect(165, 530, 215, 550), "About ...", 'btab',
     kControl},
    {"BButton", "helpButton", "mainView", BRect(220, 530, 265, 550), "Help ...", 'bthe', kControl},
};

class WindowLayoutTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    window = new myWindow();
  }
  void TearDown() override {
    delete window;
    AppTest::TearDown();
  }
  // Owned by the fixture, so a test must not delete it.
  myWindow* window = nullptr;
};

TEST_F(WindowLayoutTest, WindowIsAFixedTitledWindowAtItsPlace) {
  // The two rectangles must agree: 550 - 100 = 450 and 600 - 40 = 560, which is also the frame
  // expected of mainView.
  EXPECT_EQ(BRect(100, 40, 550, 600), window->Frame());
  EXPECT_EQ(BRect(0, 0, 450, 560), window->Bounds());
  EXPECT_STREQ("Tabulant", window->Title());
  EXPECT_EQ(B_TITLED_WINDOW, window->Type());
  EXPECT_EQ(uint32(B_NOT_RESIZABLE | B_NOT_ZOOMABLE), window->Flags());
  EXPECT_EQ(uint32(B_CURRENT_WORKSPACE), window->Workspaces());
}

TEST_F(WindowLayoutTest, ViewTreeHoldsEveryViewInItsOrderWithItsFrameLabelAndCode) {
  // Asserted, not just expected, because ChildAt(0) below needs the root view to exist.
  ASSERT_EQ(1, window->CountChildren());
  std::vector<Row> rows;
  Collect(window->ChildAt(0), &rows);
  // Stops the test on a different count, so the loop can index both vectors with i.
  ASSERT_EQ(kExpectedTree.size(), rows.size());
  for (size_t i = 0; i < rows.size(); i++) {
    const Row& want = kExpectedTree[i];
    const Row& got = rows[i];
    SCOPED_TRACE("row " + std::to_string(i) + " " + want.name);
    EXPECT_EQ(want.cls, got.cls);
    EXPECT_EQ(want.name, got.name);
    EXPECT_EQ(want.parent, got.parent);
    EXPECT_EQ(want.frame, got.frame);
    EXPECT_EQ(want.label, got.label);
    EXPECT_EQ(want.code, got.code);
    // kKitFlags has all bits set and serves as a marker, not as a value to compare: the two scroll
    // bar rows skip the flags check.
    if (want.flags != kKitFlags) {
      EXPECT_EQ(want.flags, got.flags);
    }
  }
}

TEST_F(WindowLayoutTest, MembersHoldTheirViewsWithTheirSettings) {
  EXPECT_EQ(uint32(B_FOLLOW_ALL_SIDES), window->mainView->ResizingMode());
  EXPECT_EQ(ui_color(B_PANEL_BACKGROUND_COLOR), window->mainView->ViewColor());
  EXPECT_EQ(*be_plain_font, window->formatBox->Font());
  EXPECT_EQ(*be_bold_font, window->beginBox->Font());
  // The begin box shares its view name with the output format box, so its identity is checked
  // through the member pointers here and on the next line.
  EXPECT_STREQ("formatBox", window->beginBox->Name());
  EXPECT_EQ(window->goButton->Parent(), window->beginBox);
  for (BBox* box : {window->listsBox, window->optionsBox, window->formatBox, window->beginBox})
    EXPECT_EQ(B_FANCY_BORDER, box->Border()) << box->Name();

  EXPECT_EQ(B_MULTIPLE_SELECTION_LIST, window->activeList->ListType());
  EXPECT_EQ(B_MULTIPLE_SELECTION_LIST, window->inactiveList->ListType());
  EXPECT_EQ(nullptr, window->inactiveList->InvocationMessage());
  for (auto [bar, list] : {std::pair<BScrollBar*, BView*>{window->aListBar, window->activeList},
                          {window->iListBar, window->inactiveList}}) {
    EXPECT_EQ(list, bar->Target());
    float min = 0, max = 0;
    // A range of 1 to 1 has no extent, so a new window's bars have nothing to scroll.
    bar->GetRange(&min, &max);
    EXPECT_EQ(1.0f, min);
    EXPECT_EQ(1.0f, max);
    EXPECT_EQ(B_VERTICAL, bar->Orientation());
  }
  // The divider is where the text field starts inside the control. The separator control is 180
  // wide (100 to 280), so 130 for the label leaves 50 for typing; the outfile control is 340 wide
  // and keeps 260.
  EXPECT_EQ(130.0f, window->sepCharsTxtCtrl->Divider());
  EXPECT_EQ(130.0f, window->emptyCharsTxtCtrl->Divider());
  EXPECT_EQ(80.0f, window->outfileTxtCtrl->Divider());
}

TEST_F(WindowLayoutTest, OpensInTheSeparatedValuesStateWithGoFocused) {
  EXPECT_EQ(B_CONTROL_ON, window->csvRBtn->Value());
  EXPECT_EQ(B_CONTROL_OFF, window->htmlRBtn->Value());
  EXPECT_EQ(B_CONTROL_ON, window->listFilenamesCBox->Value());
  EXPECT_STREQ("", window->sepCharsTxtCtrl->Text());
  EXPECT_STREQ("", window->emptyCharsTxtCtrl->Text());
  EXPECT_STREQ("/boot/home/Desktop/Tbt Outfile", window->outfileTxtCtrl->Text());
  for (BControl* control :
       std::vector<BControl*>{window->sepCharsTxtCtrl, window->emptyCharsTxtCtrl,
                              window->outfileTxtCtrl, window->csvRBtn, window->htmlRBtn,
                              window->listFilenamesCBox, window->goButton})
    EXPECT_TRUE(control->IsEnabled()) << control->Name();
  EXPECT_TRUE(window->goButton->IsFocus());
  EXPECT_EQ(0, window->inactiveList->CountItems());
  // -1 is the list's answer when no item is selected.
  EXPECT_EQ(-1, window->activeList->CurrentSelection());
}

// Runs once with no names and once with three. "Title" and "title" differ only in case and must
// both appear, and "BEOS:TYPE" between them would show up any sorting.
TEST(WindowCatalogueTest, ActiveListShowsTheWholeCatalogueInOrderAndEmptyWhenNone) {
  for (const std::vector<std::string>& names :
       {std::vector<std::string>{}, std::vector<std::string>{"Title", "BEOS:TYPE", "title"}}) {
    SetLaunchRoleForTesting(LaunchRole::kInProcess);
    allTypesList->MakeEmpty();
    std::vector<std::unique_ptr<BString>> catalogue;
    for (const auto& name : names) {
      catalogue.push_back(std::make_unique<BString>(name.c_str()));
      // The list gets bare pointers while catalogue owns the strings, so catalogue has to outlive
      // the list's use of them. The MakeEmpty at the end of the round drops the pointers before
      // the strings are freed.
      allTypesList->AddItem(catalogue.back().get());
    }
    mytbtApp* app = new mytbtApp();
    // The global is set before the window is made, and cleared after the application is deleted so
    // that no later test finds a dangling pointer.
    tbtApp = app;
    myWindow* window = new myWindow();
    // Asserted so that ItemAt below stays within the list.
    ASSERT_EQ(static_cast<int32>(names.size()), window->activeList->CountItems());
    for (size_t i = 0; i < names.size(); i++) {
      auto* item = static_cast<BStringItem*>(window->activeList->ItemAt(static_cast<int32>(i)));
      EXPECT_EQ(names[i], item->Text());
      EXPECT_EQ(0u, item->OutlineLevel());
      EXPECT_TRUE(item->IsExpanded());
    }
    EXPECT_EQ(0, window->inactiveList->CountItems());
    delete window;
    delete app;
    tbtApp = nullptr;
    allTypesList->MakeEmpty();
  }
}

}  // namespace
