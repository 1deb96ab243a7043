/*
 * Fills in ATK's action interface from the actions list of the node behind an object. Calls that
 * take an index go through ActionAt, so a defunct object or an index out of range gives FALSE or
 * null.
 */
#include "platform/interface/fltk/accessibility/AccessibleActions.h"

#include "platform/interface/fltk/accessibility/AccessibleObject.h"

namespace {

const AccessibleAction* ActionAt(AtkAction* action, gint index) {
  AccessibleNode* node = NodeOfObject(action);
  if (node == nullptr || index < 0 || index >= static_cast<gint>(node->actions.size()))
    return nullptr;
  return &node->actions[index];
}

gboolean DoAction(AtkAction* action, gint index) {
  if (ActionAt(action, index) == nullptr) return FALSE;
  // TRUE does not mean the action has run: RunAction defers it, and drops one that has no function
  // to run.
  NodeOfObject(action)->RunAction(index);
  return TRUE;
}

const gchar* GetActionName(AtkAction* action, gint index) {
  const AccessibleAction* found = ActionAt(action, index);
  // The text belongs to the node, so the caller must not free it.
  return found != nullptr ? found->name.c_str() : nullptr;
}

}  // namespace

void InitAccessibleActions(gpointer iface, gpointer) {
  auto* action = static_cast<AtkActionIface*>(iface);
  action->do_action = DoAction;
  action->get_n_actions = [](AtkAction* object) -> gint {
    AccessibleNode* node = NodeOfObject(object);
    return node != nullptr ? static_cast<gint>(node->actions.size()) : 0;
  };
  action->get_name = GetActionName;
  action->get_localized_name = GetActionName;
  action->get_description = [](AtkAction* object, gint index) -> const gchar* {
    const AccessibleAction* found = ActionAt(object, index);
    return found != nullptr ? found->description.c_str() : nullptr;
  };
}
