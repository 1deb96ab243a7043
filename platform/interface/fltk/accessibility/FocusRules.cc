/*
 * Chooses which row of a list holds the focus and keeps one pointer to the active window node. The
 * row search makes three passes in falling preference, each skipped once an index is found, and
 * the result is then written to the list's children, where -1 clears them all.
 */
#include "platform/interface/fltk/accessibility/FocusRules.h"

#include "platform/interface/fltk/accessibility/AccessibleNode.h"

void FocusCurrentItem(AccessibleNode* list, const ViewState& view, const ViewState* before) {
  int current = -1;
  if (view.focused) {
    for (size_t i = 0; current < 0 && before != nullptr && i < view.items.size(); i++) {
      // A row is new here if its index was unselected, absent or had another text before: from a
      // selected and b not, to both selected, row 1 is taken.
      bool was = i < before->items.size() && before->items[i].selected &&
                 before->items[i].text == view.items[i].text;
      if (view.items[i].selected && !was) current = static_cast<int>(i);
    }
    // Reads the focus an earlier call left on the rows, so it must run before the last loop
    // overwrites it.
    for (int i = 0; current < 0 && i < list->ChildCount(); i++) {
      AccessibleNode* item = list->ChildAt(i);
      if (item->HasState(ATK_STATE_FOCUSED) && item->HasState(ATK_STATE_SELECTED)) current = i;
    }
    for (size_t i = 0; current < 0 && i < view.items.size(); i++) {
      if (view.items[i].selected) current = static_cast<int>(i);
    }
  }
  for (int i = 0; i < list->ChildCount(); i++) {
    list->ChildAt(i)->SetState(ATK_STATE_FOCUSED, i == current);
  }
}

void AnnounceFocus(AccessibleNode* node) {
  if (node->HasState(ATK_STATE_FOCUSED)) node->AnnounceState(ATK_STATE_FOCUSED);
  if (node->HasState(ATK_STATE_MANAGES_DESCENDANTS)) return;
  for (int i = 0; i < node->ChildCount(); i++) AnnounceFocus(node->ChildAt(i));
}

void ActiveWindow::Follow(AccessibleNode* active) {
  if (active == fActive) return;
  if (fActive != nullptr) {
    fActive->SetState(ATK_STATE_ACTIVE, false);
    fActive->Emit("deactivate");
  }
  fActive = active;
  if (fActive != nullptr) {
    fActive->SetState(ATK_STATE_ACTIVE, true);
    fActive->Emit("activate");
  }
}

void ActiveWindow::Forget(AccessibleNode* node) {
  // Sends no event and leaves the node untouched, so a later Follow has no old window to
  // deactivate.
  if (fActive == node) fActive = nullptr;
}

void ActiveWindow::Announce() {
  if (fActive == nullptr) return;
  fActive->Emit("activate");
  AnnounceFocus(fActive);
}
