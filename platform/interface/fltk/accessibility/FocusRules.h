// FocusRules: which nodes hold the focus and the active state, as screen
// readers follow them.
//
// FocusCurrentItem: in a list that has the keyboard, the item the user is
// on holds the focus too, so a screen reader says which one it is as the
// arrow keys move: the item selected last, else the one that had it while
// it stays selected, else the first selected one; no item of a list
// without the keyboard holds it. AnnounceFocus announces again the focused
// nodes under a node, leaving out lines made on demand. ActiveWindow is
// the window node that holds the keyboard (screen readers follow the focus
// only inside it): Follow marks a change of it ("deactivate" on the old,
// "activate" on the new), Forget drops a node that is about to go, and
// Announce says again which one is active and what has the focus in it.
// Display thread only; the nodes are the tree's, none is owned here.
#pragma once

#include "platform/interface/DisplayState.h"

class AccessibleNode;

void FocusCurrentItem(AccessibleNode* list, const ViewState& view, const ViewState* before);
void AnnounceFocus(AccessibleNode* node);

class ActiveWindow {
 public:
  void Follow(AccessibleNode* active);
  void Forget(AccessibleNode* node);
  void Announce();

 private:
  AccessibleNode* fActive = nullptr;
};
