// ListItems: a list view's items as the children of its node, kept in
// step with the list's snapshots.
//
// ApplyListItems makes the items anew when the texts changed (and on the
// first snapshot, before == null), else only updates which are selected.
// Each new item is named by its text, selectable, selected as the snapshot
// says, and handed to connect for where it is drawn and what its actions
// do. A later snapshot (before set) that changes the selection announces
// "selection-changed" on the list; items made anew count as a change when
// the old or the new ones hold a selected item. Last, the item the user is
// on takes the focus (FocusRules). Display thread only; the items are the
// list node's.
#pragma once

#include <functional>

#include "platform/interface/DisplayState.h"

class AccessibleNode;

using ConnectItem = std::function<void(AccessibleNode* item, int32 index)>;

void ApplyListItems(AccessibleNode* list, const ViewState& view, const ViewState* before,
                    const ConnectItem& connect);
