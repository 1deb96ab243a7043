/*
 * Fills ATK's selection table with functions that read a list's selection from its node and turn
 * every change into a complete new set of indices. The reading calls answer at once through
 * SelectedChildren; the changing ones build their set and pass it to ChooseChildren, which queues
 * it with Defer. TRUE from a changing call therefore means that the change is queued, not that the
 * selection has already moved.
 */
#include "platform/interface/fltk/accessibility/AccessibleSelection.h"

#include <vector>

#include "platform/interface/fltk/accessibility/AccessibleObject.h"
#include "platform/interface/fltk/accessibility/DeferredWork.h"

namespace {

std::vector<int> SelectedChildren(AccessibleNode* node) {
  return node != nullptr ? node->SelectedIndices() : std::vector<int>();
}

gboolean ChooseChildren(AccessibleNode* node, std::vector<int> chosen) {
  if (node == nullptr || !node->select) return FALSE;
  // The queued work holds copies of the function and the set, not the node, which may be gone by
  // the time it runs.
  std::function<void(const std::vector<int>&)> select = node->select;
  Defer([select, chosen] { select(chosen); });
  return TRUE;
}

gboolean AddSelection(AtkSelection* selection, gint index) {
  AccessibleNode* node = NodeOfObject(selection);
  if (node == nullptr || node->ChildAt(index) == nullptr) return FALSE;
  std::vector<int> chosen;
  // A list that takes one choice starts from an empty set, so the new index replaces the old. With
  // 1 selected, adding 3 gives {1, 3} in a list that takes many and {3} in the other.
  if (node->HasState(ATK_STATE_MULTISELECTABLE)) chosen = SelectedChildren(node);
  chosen.push_back(index);
  return ChooseChildren(node, chosen);
}

AtkObject* RefSelection(AtkSelection* selection, gint index) {
  AccessibleNode* node = NodeOfObject(selection);
  std::vector<int> chosen = SelectedChildren(node);
  // A released object has a null node and so an empty set: every index is turned away here, before
  // node is used below.
  if (index < 0 || index >= static_cast<gint>(chosen.size())) return nullptr;
  // The caller gets a reference of its own, which it must drop.
  return ATK_OBJECT(g_object_ref(node->ChildAt(chosen[index])->Object()));
}

gboolean RemoveSelection(AtkSelection* selection, gint index) {
  AccessibleNode* node = NodeOfObject(selection);
  std::vector<int> chosen = SelectedChildren(node);
  if (index < 0 || index >= static_cast<gint>(chosen.size())) return FALSE;
  // The index counts among the selected children, not all children: with {2, 5, 7} selected, index
  // 1 drops child 5 and leaves {2, 7}.
  chosen.erase(chosen.begin() + index);
  return ChooseChildren(node, chosen);
}

gboolean SelectAllSelection(AtkSelection* selection) {
  AccessibleNode* node = NodeOfObject(selection);
  if (node == nullptr || !node->HasState(ATK_STATE_MULTISELECTABLE)) return FALSE;
  std::vector<int> all;
  for (int i = 0; i < node->ChildCount(); i++) all.push_back(i);
  return ChooseChildren(node, all);
}

}  // namespace

void InitAccessibleSelection(gpointer iface, gpointer) {
  auto* selection = static_cast<AtkSelectionIface*>(iface);
  selection->add_selection = AddSelection;
  selection->remove_selection = RemoveSelection;
  selection->select_all_selection = SelectAllSelection;
  selection->clear_selection = [](AtkSelection* object) -> gboolean {
    return ChooseChildren(NodeOfObject(object), {});
  };
  selection->ref_selection = RefSelection;
  selection->get_selection_count = [](AtkSelection* object) -> gint {
    return static_cast<gint>(SelectedChildren(NodeOfObject(object)).size());
  };
  selection->is_child_selected = [](AtkSelection* object, gint index) -> gboolean {
    AccessibleNode* node = NodeOfObject(object);
    AccessibleNode* child = node != nullptr ? node->ChildAt(index) : nullptr;
    return child != nullptr && child->HasState(ATK_STATE_SELECTED);
  };
}
