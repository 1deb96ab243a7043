// The window and its controls, driven as a user drives them: through the
// headless display's actions, which reach the window as input messages.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/app/BMessenger.h"
#include "platform/interface/BButton.h"
#include "platform/interface/BCheckBox.h"
#include "platform/interface/BListView.h"
#include "platform/interface/BRadioButton.h"
#include "platform/interface/BStringItem.h"
#include "platform/interface/BTextControl.h"
#include "tests/interface/WindowFixture.h"

namespace {

using WindowTest = WindowFixture;

// Turning one radio button on turns off those with the same parent. The test does it by click and
// then by SetValue, and reads the result from the display's copy and from the control itself.
TEST_F(WindowTest, RadioButtonsExcludeOnlyTheirSiblings) {
  ASSERT_EQ(display().Click(id, "radio2"), B_OK);
  Sync();
  EXPECT_EQ(View("radio1").value, B_CONTROL_OFF);
  EXPECT_EQ(View("radio2").value, B_CONTROL_ON);
  EXPECT_EQ(View("radio3").value, B_CONTROL_ON) << "a radio button under another parent";

  // A click on the button that is on already sends again and changes nothing.
  ASSERT_EQ(display().Click(id, "radio2"), B_OK);
  ASSERT_EQ(display().Click(id, "radio1"), B_OK);
  Sync();
  EXPECT_EQ(View("radio1").value, B_CONTROL_ON);
  EXPECT_EQ(View("radio2").value, B_CONTROL_OFF);
  // Three clicks give three codes, in click order. The button that is switched off by its
  // sibling's click adds none.
  EXPECT_EQ(window->ReceivedCodes(),
            (std::vector<uint32>{TestWindow::kRadio2, TestWindow::kRadio2, TestWindow::kRadio1}));

  // SetValue by the program excludes the same way.
  window->Lock();
  // The change and the read share one lock, since the window's own thread works on the same views.
  // The value is copied out so that the check can run after the unlock.
  static_cast<BRadioButton*>(window->FindView("radio2"))->SetValue(B_CONTROL_ON);
  const int32 radio1 = static_cast<BControl*>(window->FindView("radio1"))->Value();
  window->Unlock();
  EXPECT_EQ(radio1, B_CONTROL_OFF);
}

// Clicks the check box twice with a Sync() after each, so that both the on and the off state can
// be seen. Every click sends the same code, whichever way the box turns.
TEST_F(WindowTest, ButtonsAndCheckBoxSendTheirMessages) {
  ASSERT_EQ(display().Click(id, "button"), B_OK);
  ASSERT_EQ(display().Click(id, "check"), B_OK);
  Sync();
  EXPECT_EQ(View("check").value, B_CONTROL_ON);
  ASSERT_EQ(display().Click(id, "check"), B_OK);
  Sync();
  EXPECT_EQ(View("check").value, B_CONTROL_OFF);
  EXPECT_EQ(window->ReceivedCodes(),
            (std::vector<uint32>{TestWindow::kButton, TestWindow::kCheck, TestWindow::kCheck}));
  // Each message is a copy of the control's: the control keeps its own.
  window->Lock();
  EXPECT_NE(static_cast<BButton*>(window->FindView("button"))->Message(), nullptr);
  window->Unlock();

  EXPECT_EQ(display().Click(id, "caption"), B_BAD_VALUE) << "a string view is not clickable";
  EXPECT_EQ(display().Click(id, "nothing"), B_BAD_VALUE);
}

// One click on a list and the selection it must leave, with one flag per item. The steps of a list
// build on each other, so their order in the table matters.
struct SelectionStep {
  const char* list;
  int32 index;
  bool extend;
  std::vector<bool> expected;
};

TEST_F(WindowTest, ListSelectionFollowsPlainAndExtendingClicks) {
  // In "multi" the selected set goes {0}, {0, 2}, {0, 2, 3}; the extending click on 2 then takes
  // it out again, leaving {0, 3}, and the plain click on 1 replaces everything. In "single" an
  // extending click replaces the selection just as a plain one does.
  const SelectionStep steps[] = {
      {"multi", 0, false, {true, false, false, false}},
      {"multi", 2, true, {true, false, true, false}},
      {"multi", 3, true, {true, false, true, true}},
      {"multi", 2, true, {true, false, false, true}},  // extending click on a selected item
      {"multi", 1, false, {false, true, false, false}},
      {"single", 0, false, {true, false, false, false}},
      {"single", 2, true, {false, false, true, false}},  // one item at most
  };
  for (const SelectionStep& step : steps) {
    SCOPED_TRACE(std::string(step.list) + " index " + std::to_string(step.index) +
                 (step.extend ? " extend" : ""));
    ASSERT_EQ(display().SelectItem(id, step.list, step.index, step.extend), B_OK);
    Sync();
    EXPECT_EQ(Selection(step.list), step.expected);
    window->Lock();
    // The same selection is read a second time from the list itself, to show that the display's
    // copy and the window's model agree. Item state belongs to the window, hence the lock around
    // the loop.
    auto* list = static_cast<BListView*>(window->FindView(step.list));
    std::vector<bool> model;
    for (int32 i = 0; i < list->CountItems(); ++i) model.push_back(list->IsItemSelected(i));
    window->Unlock();
    EXPECT_EQ(model, step.expected);
  }
  // The lists hold four items, 0 to 3, so 4 is the first index past the end.
  EXPECT_EQ(display().SelectItem(id, "multi", 4), B_BAD_INDEX);
  EXPECT_TRUE(window->ReceivedCodes().empty()) << "selecting sends nothing";
}

// Selects 0 and 1 in "multi" and then double-clicks 2, so that a message built from the old
// selection would show. "single" is invoked by double-click and by Enter and must stay silent both
// times.
TEST_F(WindowTest, OnlyAListWithAnInvocationMessageSendsIt) {
  ASSERT_EQ(display().SelectItem(id, "multi", 0), B_OK);
  ASSERT_EQ(display().SelectItem(id, "multi", 1, true), B_OK);
  ASSERT_EQ(display().InvokeItem(id, "multi", 2), B_OK);
  ASSERT_EQ(display().InvokeItem(id, "single", 1), B_OK);
  ASSERT_EQ(display().SelectItem(id, "single", 3), B_OK);
  Sync();  // Enter invokes the selection the display shows
  ASSERT_EQ(display().PressEnter(id, "single"), B_OK);
  Sync();

  const std::vector<BMessage> received = window->Received();
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0].what, TestWindow::kInvoked);
  // Starts at an impossible index, so a failed lookup cannot pass for a real item.
  int32 index = -1;
  EXPECT_EQ(received[0].FindInt32("index", &index), B_OK);
  EXPECT_EQ(index, 2);
  EXPECT_NE(received[0].FindInt32("index", 1, &index), B_OK) << "only the invoked item";
  // The double-click's first click selected the invoked item alone.
  EXPECT_EQ(Selection("multi"), (std::vector<bool>{false, false, true, false}));
  EXPECT_EQ(Selection("single"), (std::vector<bool>{false, false, false, true}));
}

// Drags a selected item and then one that is not selected. Each drag reaches the list's hook with
// its index and selection state, and the selection itself stays on item 1.
TEST_F(WindowTest, ADragCallsTheHookAndStartsNothing) {
  ASSERT_EQ(display().SelectItem(id, "multi", 1), B_OK);
  ASSERT_EQ(display().DragItem(id, "multi", 1), B_OK);
  ASSERT_EQ(display().DragItem(id, "multi", 3), B_OK);
  Sync();
  // These counters live in the shared life record, not in the list; after Sync() both drags have
  // been counted, and the other two fields describe the last one.
  EXPECT_EQ(life->drags, 2);
  EXPECT_EQ(life->dragIndex, 3);
  EXPECT_FALSE(life->dragWasSelected);
  EXPECT_TRUE(window->ReceivedCodes().empty());
  EXPECT_EQ(Selection("multi"), (std::vector<bool>{false, true, false, false}));
  // A plain BListView, without the test window's own hook, answers false: no drag was started.
  BListView plain(BRect(0, 0, 10, 10), "plain");
  EXPECT_FALSE(plain.InitiateDrag(BPoint(1, 1), 0, false));
}

// A text control sends its message when the user commits an edit.
struct TextCase {
  // Also becomes the test's name through the generator at the end of the table, so it must be
  // unique and hold only characters gtest accepts there.
  const char* name;
  const char* typed;   // null: nothing typed
  const char* commit;  // "enter", "leave" (focus to the button), "tab" or "" (nothing)
  int sent;
};

// gtest finds this overload by argument lookup and prints the case by name; without it a failure
// would show the raw bytes of the struct.
void PrintTo(const TextCase& c, std::ostream* out) { *out << c.name; }

// WindowFixture is an ordinary fixture, so the parameter comes in through a second base class.
class TextControlTest : public WindowFixture, public ::testing::WithParamInterface<TextCase> {};

TEST_P(TextControlTest, SendsOnEnterOrOnLeavingAfterAChange) {
  const TextCase& c = GetParam();
  // The field must have the focus first, or the "leave" and "tab" cases would have nothing to
  // leave.
  ASSERT_EQ(display().Focus(id, "field"), B_OK);
  if (c.typed != nullptr) {
    ASSERT_EQ(display().TypeText(id, "field", c.typed), B_OK);
  }
  // As a std::string, so that == compares characters and not pointers. An empty commit matches no
  // branch and committed stays B_OK, which is how the case without a commit gets through.
  const std::string commit = c.commit;
  status_t committed = B_OK;
  if (commit == "enter") committed = display().PressEnter(id, "field");
  if (commit == "leave") committed = display().Focus(id, "button");
  if (commit == "tab") committed = display().PressTab(id);
  ASSERT_EQ(committed, B_OK);
  Sync();

  const std::vector<uint32> codes = window->ReceivedCodes();
  EXPECT_EQ(static_cast<int>(codes.size()), c.sent);
  for (uint32 code : codes) EXPECT_EQ(code, TestWindow::kField);
  window->Lock();
  // Copied into a string while the lock is held, because the pointer from Text() refers to the
  // control's own text.
  const std::string text = static_cast<BTextControl*>(window->FindView("field"))->Text();
  window->Unlock();
  EXPECT_EQ(text, c.typed != nullptr ? c.typed : "") << "typed text is kept, committed or not";
}

// Enter sends whether or not the text changed; leaving by focus or Tab sends only after typing. An
// empty typed string is a case of its own, apart from null, for which TypeText is not called at
// all.
INSTANTIATE_TEST_SUITE_P(
    Cases, TextControlTest,
    ::testing::Values(TextCase{"EnterAfterTyping", "abc", "enter", 1},
                      TextCase{"EnterUnchanged", nullptr, "enter", 1},
                      TextCase{"LeaveAfterTyping", "abc", "leave", 1},
                      TextCase{"TabAfterTyping", ";", "tab", 1},
                      TextCase{"LeaveUnchanged", nullptr, "leave", 0},
                      TextCase{"TypedNotCommitted", "abc", "", 0},
                      TextCase{"EmptyTextCommitted", "", "enter", 1}),
    [](const ::testing::TestParamInfo<TextCase>& info) { return info.param.name; });

// Of four moments that might send, two do: EnterText on "field" and the final Enter there. Leaving
// "field" just after its commit sends nothing, nor does leaving "other", whose typed text the
// program has replaced.
TEST_F(WindowTest, ACommitAfterACommitNeedsANewChangeToSendOnLeaving) {
  ASSERT_EQ(display().EnterText(id, "field", "one"), B_OK);
  ASSERT_EQ(display().Focus(id, "other"), B_OK);  // left unchanged since the commit
  ASSERT_EQ(display().TypeText(id, "other", "two"), B_OK);
  // The typing must have reached "other" before SetText. Handled later, it would be a fresh user
  // edit on top of "set" and the Tab would send a message.
  Sync();
  window->Lock();  // the program sets the text: no edit of the user's
  static_cast<BTextControl*>(window->FindView("other"))->SetText("set");
  window->Unlock();
  ASSERT_EQ(display().PressTab(id), B_OK);
  ASSERT_EQ(display().PressEnter(id, "field"), B_OK);
  Sync();
  EXPECT_EQ(window->ReceivedCodes(),
            (std::vector<uint32>{TestWindow::kField, TestWindow::kField}));
  EXPECT_EQ(View("other").text, "set");
  EXPECT_EQ(View("field").text, "one");
}

// Disables four controls and then drives them as usual. No code may arrive and no value or text
// may change from its start: radio1 on, radio2 and the check box off, the field empty.
TEST_F(WindowTest, DisabledControlsSendNothing) {
  window->Lock();
  for (const char* name : {"button", "check", "radio2", "field"}) {
    static_cast<BControl*>(window->FindView(name))->SetEnabled(false);
  }
  window->Unlock();
  // B_OK here means only that the display accepted the action. Unlike a click on the caption, a
  // click on a disabled control is no error.
  ASSERT_EQ(display().Click(id, "button"), B_OK);
  ASSERT_EQ(display().Click(id, "check"), B_OK);
  ASSERT_EQ(display().Click(id, "radio2"), B_OK);
  ASSERT_EQ(display().EnterText(id, "field", "typed"), B_OK);
  ASSERT_EQ(display().Focus(id, "other"), B_OK);
  Sync();

  EXPECT_TRUE(window->ReceivedCodes().empty());
  EXPECT_EQ(View("check").value, B_CONTROL_OFF);
  EXPECT_EQ(View("radio1").value, B_CONTROL_ON);
  EXPECT_EQ(View("radio2").value, B_CONTROL_OFF);
  EXPECT_EQ(View("field").text, "");
  EXPECT_FALSE(View("field").enabled) << "a change made under the lock reaches the display";
  EXPECT_EQ(display().FocusedView(id), "other");
}

// The order is that of the view tree, leaving out groups, the caption and disabled controls;
// "check" is disabled to show the last of these.
TEST_F(WindowTest, TabWalksTheNavigableViewsInTreeOrder) {
  window->Lock();
  static_cast<BControl*>(window->FindView("check"))->SetEnabled(false);
  window->Unlock();
  // Eight views take the focus, so the ninth Tab wraps round to "radio1". The backward step that
  // follows wraps the other way, from "radio1" to "single".
  const std::vector<std::string> forward = {"radio1", "radio2", "radio3", "button", "field",
                                            "other",  "multi",  "single", "radio1"};
  for (const std::string& expected : forward) {
    ASSERT_EQ(display().PressTab(id), B_OK);
    // Needed after each Tab: the focus moves in the window's thread, and the display learns of it
    // afterwards.
    Sync();
    EXPECT_EQ(display().FocusedView(id), expected);
  }
  ASSERT_EQ(display().PressTab(id, true), B_OK);
  Sync();
  EXPECT_EQ(display().FocusedView(id), "single");

  window->Lock();
  window->FindView("field")->MakeFocus(true);
  // Read under the same lock as MakeFocus: the view knows at once that it has the focus, while the
  // display is asked only after Sync().
  const bool focused = window->FindView("field")->IsFocus();
  window->Unlock();
  EXPECT_TRUE(focused);
  Sync();
  EXPECT_EQ(display().FocusedView(id), "field");
  ASSERT_EQ(display().Focus(id, "caption"), B_OK);  // not navigable: focus stays
  Sync();
  EXPECT_EQ(display().FocusedView(id), "field");
}

TEST_F(WindowTest, TheDisplayGetsTheWindowAndItsTree) {
  WindowState state;
  ASSERT_TRUE(display().GetWindow(id, &state));
  EXPECT_EQ(state.title, "Test window");
  EXPECT_EQ(state.frame, BRect(100, 40, 400, 340));
  // Bounds are the frame moved to the origin: 400 - 100 = 300 wide and 340 - 40 = 300 high.
  EXPECT_EQ(window->Bounds(), BRect(0, 0, 300, 300));
  EXPECT_EQ(state.flags, uint32(B_NOT_RESIZABLE | B_NOT_ZOOMABLE));
  std::vector<std::string> names;
  for (const ViewState& view : state.views) names.push_back(view.name);
  // Depth first, with each parent ahead of its children: "groupA" is followed by its two radio
  // buttons, "groupB" by its one.
  EXPECT_EQ(names, (std::vector<std::string>{"main", "groupA", "radio1", "radio2", "groupB",
                                             "radio3", "caption", "button", "check", "field",
                                             "other", "multi", "single"}));

  const ViewState radio = View("radio1");
  EXPECT_EQ(radio.kind, ViewKind::kRadioButton);
  EXPECT_EQ(radio.label, "One");
  EXPECT_EQ(radio.frame, BRect(5, 10, 100, 30));
  // frame is in the parent's coordinates and windowFrame in the window's. Here the parents add 5
  // each way, so (5, 10) becomes (10, 15) and (100, 30) becomes (105, 35).
  EXPECT_EQ(radio.windowFrame, BRect(10, 15, 105, 35));
  EXPECT_EQ(radio.parent, View("groupA").id);
  // A parent id of 0 marks the root of the tree.
  EXPECT_EQ(View("main").parent, 0u);
  EXPECT_EQ(View("field").divider, 50);
  EXPECT_EQ(View("caption").label, "Caption");
  EXPECT_TRUE(View("multi").invocable);
  EXPECT_FALSE(View("single").invocable);
  EXPECT_EQ(View("multi").items.size(), 4u);
  EXPECT_EQ(View("multi").items[3].text, "d");

  // A change made by another thread under the lock arrives without any
  // message of the user's.
  window->Lock();
  static_cast<BControl*>(window->FindView("button"))->SetLabel("Renamed");
  window->Unlock();
  Sync();
  EXPECT_EQ(View("button").label, "Renamed");
}

// The close box only asks. The first request is refused and leaves the window shown; the second is
// granted and destroys it, after which the test may use id, messenger and life but no longer the
// window pointer.
TEST_F(WindowTest, TheCloseBoxAsksTheWindowAndEndsIt) {
  window->allowQuit = false;
  ASSERT_EQ(display().CloseWindow(id), B_OK);
  Sync();
  EXPECT_EQ(window->quitRequests, 1);
  EXPECT_TRUE(display().IsShown(id)) << "a window that refuses stays";

  // Made while the window still lives, so that the failed send further down can only come from the
  // window's end.
  const BMessenger messenger(window);
  ASSERT_TRUE(messenger.IsValid());
  window->allowQuit = true;
  ASSERT_EQ(display().CloseWindow(id), B_OK);
  ASSERT_TRUE(WaitDestroyed());
  // Waited for apart from the destruction, as the display keeps its own record of the window.
  EXPECT_TRUE(display().WaitForWindowGone(id));

  // Everything that still names the window fails safely.
  EXPECT_EQ(messenger.SendMessage(TestWindow::kButton), B_BAD_PORT_ID);
  EXPECT_EQ(display().Sync(id), B_BAD_PORT_ID);
  EXPECT_EQ(display().Click(id, "button"), B_BAD_VALUE);
  // The list items outlived their lists.
  EXPECT_STREQ(static_cast<BStringItem*>(life->items.back().get())->Text(), "d");
}

TEST(WindowLifetime, QuitOnAWindowNeverShownDeletesIt) {
  // The record is shared with the window, so destroyed can still be read once the window has been
  // deleted.
  auto life = std::make_shared<TestWindowLife>();
  auto* window = new TestWindow(life);
  // Nothing waits here, so the window must be gone by the time Quit() returns. The test has no
  // delete of its own, since Quit() does that.
  window->Quit();
  EXPECT_TRUE(life->destroyed);
}

TEST(ListViewModel, ItemsComeAndGoWithoutBeingDeleted) {
  BListView list(BRect(0, 0, 100, 100), "list", B_MULTIPLE_SELECTION_LIST);
  // The items are locals, so the list must not delete them; it only refers to them.
  BStringItem a("a"), b("b"), c("c"), x("x");
  ASSERT_TRUE(list.AddItem(&a));
  ASSERT_TRUE(list.AddItem(&c));
  // Inserted at index 1, b moves c up: the order becomes a, b, c.
  ASSERT_TRUE(list.AddItem(&b, 1));
  EXPECT_FALSE(list.AddItem(&b)) << "an item is in a list once";
  EXPECT_FALSE(list.AddItem(nullptr));
  EXPECT_FALSE(list.AddItem(&x, 5)) << "past the end";
  ASSERT_EQ(list.CountItems(), 3);
  EXPECT_EQ(list.ItemAt(1), &b);
  EXPECT_EQ(list.ItemAt(3), nullptr);
  EXPECT_EQ(list.ItemAt(-1), nullptr);

  list.Select(0);
  list.Select(2, true);
  // The argument counts selected items, not rows: the second selected item is row 2, and asking
  // beyond the last gives -1.
  EXPECT_EQ(list.CurrentSelection(0), 0);
  EXPECT_EQ(list.CurrentSelection(1), 2);
  EXPECT_EQ(list.CurrentSelection(2), -1);
  EXPECT_EQ(list.RemoveItem(0), &a);
  EXPECT_FALSE(a.IsSelected()) << "an item leaves its list deselected";
  EXPECT_EQ(list.RemoveItem(5), nullptr);
  // Taking out a moved c from row 2 to row 1, and its selection went with it.
  EXPECT_TRUE(list.IsItemSelected(1));

  BListView other(BRect(0, 0, 100, 100), "other", B_MULTIPLE_SELECTION_LIST);
  // The item is c, still selected in the first list up to this call, so the add itself must clear
  // the mark.
  ASSERT_TRUE(other.AddItem(list.ItemAt(1)));
  EXPECT_FALSE(other.IsItemSelected(0)) << "an item comes into a list deselected";
  list.DeselectAll();
  EXPECT_EQ(list.CurrentSelection(), -1);
  EXPECT_EQ(list.Invoke(), B_BAD_VALUE) << "no invocation message, nothing sent";
}

}  // namespace
