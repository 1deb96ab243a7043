/*
 * Brings a list node's children in line with a snapshot by one of two routes. SameTexts decides
 * whether the existing children can stay, in which case UpdateSelected changes their states in
 * place; otherwise RemakeItems replaces them all. Both report whether to announce a selection
 * change, and the focus is settled after that.
 */
#include "platform/interface/fltk/accessibility/ListItems.h"

#include <memory>

#include "platform/interface/fltk/accessibility/AccessibleNode.h"
#include "platform/interface/fltk/accessibility/FocusRules.h"

namespace {

bool SameTexts(const AccessibleNode* list, const ViewState& view, const ViewState* before) {
  // The child count is compared as well because UpdateSelected takes the children by the
  // snapshot's indices. With no earlier snapshot the answer is false, which leads to new items.
  bool same = before != nullptr && before->items.size() == view.items.size() &&
              list->ChildCount() == static_cast<int>(view.items.size());
  for (size_t i = 0; same && i < view.items.size(); i++) {
    same = before->items[i].text == view.items[i].text;
  }
  return same;
}

// Whether the selection changed.
bool RemakeItems(AccessibleNode* list, const ViewState& view, const ConnectItem& connect) {
  bool selected = false;
  // The old selection has to be read before the children are removed below.
  for (int i = 0; i < list->ChildCount(); i++) {
    selected = selected || list->ChildAt(i)->HasState(ATK_STATE_SELECTED);
  }
  while (list->ChildCount() > 0) list->RemoveChild(list->ChildCount() - 1);
  for (size_t i = 0; i < view.items.size(); i++) {
    auto item = std::make_unique<AccessibleNode>(AccessibleKind::kControl, ATK_ROLE_LIST_ITEM);
    item->SetName(view.items[i].text);
    item->SetState(ATK_STATE_SELECTABLE, true);
    item->SetState(ATK_STATE_SELECTED, view.items[i].selected);
    selected = selected || view.items[i].selected;
    // The item is connected before it joins the list, so it has its extents and actions by the
    // time it is added.
    connect(item.get(), static_cast<int32>(i));
    list->AddChild(std::move(item));
  }
  return selected;
}

// Whether the selection changed.
bool UpdateSelected(AccessibleNode* list, const ViewState& view) {
  bool changed = false;
  for (size_t i = 0; i < view.items.size(); i++) {
    AccessibleNode* item = list->ChildAt(static_cast<int>(i));
    // Skipping equal states keeps the result false when nothing changed, and so no event is sent.
    if (item->HasState(ATK_STATE_SELECTED) == view.items[i].selected) continue;
    item->SetState(ATK_STATE_SELECTED, view.items[i].selected);
    changed = true;
  }
  return changed;
}

}  // namespace

void ApplyListItems(AccessibleNode* list, const ViewState& view, const ViewState* before,
                    const ConnectItem& connect) {
  const bool selectionChanged = SameTexts(list, view, before) ? UpdateSelected(list, view)
                                                              : RemakeItems(list, view, connect);
  if (selectionChanged && before != nullptr) list->Emit("selection-changed");
  // Runs last because it reads the children's selected states and needs one child for each
  // snapshot item.
  FocusCurrentItem(list, view, before);
}
