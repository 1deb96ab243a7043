// The rules the accessibility tree is built by, on real ATK objects: which
// string view names a list, how a list's items follow its snapshots, and
// which item holds the focus.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/interface/fltk/accessibility/AccessibleNode.h"
#include "platform/interface/fltk/accessibility/FocusRules.h"
#include "platform/interface/fltk/accessibility/LabelMatching.h"
#include "platform/interface/fltk/accessibility/ListItems.h"

namespace {

// Fields not set here keep the defaults of ViewState, so a view is neither given items nor marked
// as focused.
ViewState View(display_id id, ViewKind kind, display_id parent, BRect frame) {
  ViewState view;
  view.id = id;
  view.kind = kind;
  view.parent = parent;
  view.frame = frame;
  return view;
}

// The list stands at x 10..200, y 100..300 in box 1.
const ViewState kList = View(50, ViewKind::kListView, 1, BRect(10, 100, 200, 300));

// others leaves out the list, which the test adds itself. name becomes part of the test's name, so
// it must be unique and made of letters, digits and underscores.
struct LabelCase {
  const char* name;
  std::vector<ViewState> others;
  display_id expected;  // 0: none
};

class LabelAboveTest : public ::testing::TestWithParam<LabelCase> {};

// The list itself is among the views searched, so LabelAbove has to pass over it. A null result is
// compared as id 0, which is why no view in the cases may have that id.
TEST_P(LabelAboveTest, TheNearestStringViewAboveInTheSameBoxNamesTheList) {
  std::vector<ViewState> views = GetParam().others;
  views.push_back(kList);
  const ViewState* label = LabelAbove(views, kList);
  EXPECT_EQ(label != nullptr ? label->id : 0, GetParam().expected);
}

// The list's top edge is 100 and its x range 10..200. A bottom edge of 95 or 100 counts as above,
// while 110 overlaps the list. Of two candidates the bottom at 95 beats the one at 40, and with
// equal bottoms the earlier view wins. A view starting at x 200 only touches the list's right
// edge, so it does not name it.
INSTANTIATE_TEST_SUITE_P(
    Cases, LabelAboveTest,
    ::testing::Values(
        LabelCase{"JustAbove", {View(2, ViewKind::kStringView, 1, BRect(10, 80, 100, 95))}, 2},
        LabelCase{"TouchingTheTop", {View(2, ViewKind::kStringView, 1, BRect(10, 80, 100, 100))},
                  2},
        LabelCase{"NearerOfTwo",
                  {View(2, ViewKind::kStringView, 1, BRect(10, 20, 100, 40)),
                   View(3, ViewKind::kStringView, 1, BRect(10, 80, 100, 95))},
                  3},
        LabelCase{"FirstOnATie",
                  {View(2, ViewKind::kStringView, 1, BRect(10, 80, 50, 95)),
                   View(3, ViewKind::kStringView, 1, BRect(60, 80, 100, 95))},
                  2},
        LabelCase{"BelowTheList", {View(2, ViewKind::kStringView, 1, BRect(10, 310, 100, 330))},
                  0},
        LabelCase{"OverlapsTheListTop",
                  {View(2, ViewKind::kStringView, 1, BRect(10, 90, 100, 110))}, 0},
        LabelCase{"BesideNotAbove", {View(2, ViewKind::kStringView, 1, BRect(210, 80, 300, 95))},
                  0},
        LabelCase{"EdgeToEdgeIsNotOverlap",
                  {View(2, ViewKind::kStringView, 1, BRect(200, 80, 300, 95))}, 0},
        LabelCase{"OtherBox", {View(2, ViewKind::kStringView, 9, BRect(10, 80, 100, 95))}, 0},
        LabelCase{"NotAStringView", {View(2, ViewKind::kButton, 1, BRect(10, 80, 100, 95))}, 0}),
    [](const ::testing::TestParamInfo<LabelCase>& info) { return std::string(info.param.name); });

// A copy of kList with one item per text. Each selected index must be below texts.size(), since
// nothing checks it.
ViewState ListSnapshot(std::vector<std::string> texts, std::vector<int> selected, bool focused) {
  ViewState view = kList;
  view.focused = focused;
  for (const std::string& text : texts) view.items.push_back({text});
  for (int index : selected) view.items[index].selected = true;
  return view;
}

// A list node fed snapshots as the display feeds them, counting what it
// announces and which items it hands out to be connected.
class ListItemsTest : public ::testing::Test {
 protected:
  // G_CALLBACK hides the real signature from the compiler, so the parameters must stay as the
  // signal passes them: the emitting object, then the user data.
  static void CountAnnounced(AtkObject*, gpointer count) { ++*static_cast<int*>(count); }

  void SetUp() override {
    // Connected before the first Apply, so an announcement made by the first snapshot would be
    // counted too.
    g_signal_connect(fList.Object(), "selection-changed", G_CALLBACK(CountAnnounced),
                     &fAnnounced);
  }

  // Passes the snapshot before this one, or null for a first one. fBefore may be overwritten only
  // after the call, which compares against it.
  void Apply(const ViewState& view) {
    ApplyListItems(&fList, view, fHaveBefore ? &fBefore : nullptr,
                   [this](AccessibleNode*, int32 index) { fConnected.push_back(index); });
    fBefore = view;
    fHaveBefore = true;
  }

  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (int i = 0; i < fList.ChildCount(); i++) names.push_back(fList.ChildAt(i)->Name());
    return names;
  }

  // The indices come in ascending order, so expected lists must be written that way.
  std::vector<int> With(AtkStateType state) const {
    std::vector<int> found;
    for (int i = 0; i < fList.ChildCount(); i++) {
      if (fList.ChildAt(i)->HasState(state)) found.push_back(i);
    }
    return found;
  }

  AccessibleNode fList{AccessibleKind::kList, ATK_ROLE_LIST};
  ViewState fBefore;
  // Setting this to false makes the next Apply count as a first snapshot, but fList keeps the
  // items it already has.
  bool fHaveBefore = false;
  // This count and fConnected add up over every Apply; a test that wants only the later effects
  // clears them in between.
  int fAnnounced = 0;
  std::vector<int32> fConnected;
};

// Item 1 is selected from the start, yet no selection change is announced, because there is no
// earlier snapshot to differ from.
TEST_F(ListItemsTest, TheFirstSnapshotMakesTheItemsQuietly) {
  Apply(ListSnapshot({"a", "b", "c"}, {1}, false));
  EXPECT_EQ(Names(), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(With(ATK_STATE_SELECTED), std::vector<int>{1});
  EXPECT_EQ(With(ATK_STATE_SELECTABLE), (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(fConnected, (std::vector<int32>{0, 1, 2}));
  EXPECT_EQ(fAnnounced, 0);
}

// Moving the selection from item 0 to item 2 changes two items but is announced once. The
// unchanged pointer and the empty fConnected show that the items were kept, not remade.
TEST_F(ListItemsTest, TheSameTextsKeepTheirItemsAndAnnounceOnlyASelectionChange) {
  Apply(ListSnapshot({"a", "b", "c"}, {0}, false));
  AccessibleNode* first = fList.ChildAt(0);
  // Drops the indices 0, 1, 2 from the first snapshot; otherwise the last check could not tell old
  // connections from new ones.
  fConnected.clear();
  Apply(ListSnapshot({"a", "b", "c"}, {0}, false));
  EXPECT_EQ(fAnnounced, 0);
  Apply(ListSnapshot({"a", "b", "c"}, {2}, false));
  EXPECT_EQ(fAnnounced, 1);
  EXPECT_EQ(With(ATK_STATE_SELECTED), std::vector<int>{2});
  EXPECT_EQ(fList.ChildAt(0), first);
  EXPECT_TRUE(fConnected.empty());
}

// Going from two items to three new texts forces a remake. One announcement is expected when
// either snapshot has a selection, and none when neither has.
TEST_F(ListItemsTest, NewTextsRemakeTheItemsAndAnnounceWhenASelectionWasOrIs) {
  struct Case {
    const char* name;
    std::vector<int> selectedBefore;
    std::vector<int> selectedAfter;
    int announced;
  };
  const Case cases[] = {
      {"NoneBeforeOrAfter", {}, {}, 0},
      {"SelectedBefore", {0}, {}, 1},
      {"SelectedAfter", {}, {1}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one fixture, so from the second case on the list still holds x, y and z when
    // this first snapshot arrives.
    fHaveBefore = false;
    Apply(ListSnapshot({"a", "b"}, c.selectedBefore, false));
    // Only the change to the new texts is judged, so what the preparing snapshot caused is
    // cleared.
    fAnnounced = 0;
    fConnected.clear();
    Apply(ListSnapshot({"x", "y", "z"}, c.selectedAfter, false));
    EXPECT_EQ(Names(), (std::vector<std::string>{"x", "y", "z"}));
    EXPECT_EQ(fConnected, (std::vector<int32>{0, 1, 2}));
    EXPECT_EQ(fAnnounced, c.announced);
  }
}

// The focused item depends on the snapshots before, not just the latest: {0, 2} focuses 0 as a
// first snapshot, but 2 when it follows {0}, because 2 is then the newly selected one.
TEST_F(ListItemsTest, TheItemTheUserIsOnHoldsTheFocusInAFocusedList) {
  struct Step {
    std::vector<int> selected;
    bool focused;
    std::vector<int> focusedItems;
  };
  struct Case {
    const char* name;
    std::vector<Step> steps;
  };
  // Each step gives the selected items, whether the list has the keyboard, and the items expected
  // to hold the focus. In BackToTheFirstWhenItsOneGoes, {0, 2} starts at 0, adding 1 moves the
  // focus to 1, and removing 1 returns it to 0, the first item still selected.
  const Case cases[] = {
      {"FirstSelectedOnTheFirstSnapshot", {{{1, 3}, true, {1}}}},
      {"NoneWithoutTheKeyboard", {{{1}, false, {}}}},
      {"NoneWhenNothingIsSelected", {{{}, true, {}}}},
      {"TheOneSelectedLast", {{{0}, true, {0}}, {{0, 2}, true, {2}}}},
      {"KeptWhileItStaysSelected", {{{0}, true, {0}}, {{0, 2}, true, {2}}, {{0, 2}, true, {2}}}},
      {"BackToTheFirstWhenItsOneGoes", {{{0, 2}, true, {0}}, {{0, 1, 2}, true, {1}},
                                        {{0, 2}, true, {0}}}},
      {"LostWithTheKeyboard", {{{1}, true, {1}}, {{1}, false, {}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fHaveBefore = false;  // each case starts with a first snapshot
    for (const Step& step : c.steps) {
      // The four texts are the same in every step, so within a case only the selection and the
      // keyboard focus can move the result.
      Apply(ListSnapshot({"a", "b", "c", "d"}, step.selected, step.focused));
      EXPECT_EQ(With(ATK_STATE_FOCUSED), step.focusedItems);
    }
  }
}

}  // namespace
