/*
 * Registers the GObject types that stand for nodes and holds the link from an ATK object to its
 * node. The types share one layout and differ only in the interfaces they add. NewAccessibleObject
 * sets the node pointer, ReleaseAccessibleObject clears it, and the ATK callbacks read it through
 * NodeOfObject, where null means the node is gone. Objects are reference counted, so one may
 * outlive its node.
 */
#include "platform/interface/fltk/accessibility/AccessibleObject.h"

#include <map>
#include <vector>

#include "platform/interface/fltk/accessibility/AccessibleActions.h"
#include "platform/interface/fltk/accessibility/AccessibleComponent.h"
#include "platform/interface/fltk/accessibility/AccessibleSelection.h"
#include "platform/interface/fltk/accessibility/AccessibleText.h"

// One instance layout for every kind.
struct TbtAccessible {
  // GObject needs the parent's structure first, so that one address serves as both AtkObject and
  // TbtAccessible.
  AtkObject parent;
  AccessibleNode* node;
};
struct TbtAccessibleClass {
  AtkObjectClass parent;
};

namespace {

gint GetChildCount(AtkObject* object) {
  AccessibleNode* node = NodeOfObject(object);
  return node != nullptr ? node->ChildCount() : 0;
}

AtkObject* RefChild(AtkObject* object, gint index) {
  AccessibleNode* node = NodeOfObject(object);
  AccessibleNode* child = node != nullptr ? node->ChildAt(index) : nullptr;
  // ATK's ref_child gives the caller a reference of its own to drop, hence the g_object_ref.
  return child != nullptr ? ATK_OBJECT(g_object_ref(child->Object())) : nullptr;
}

gint GetIndexInParent(AtkObject* object) {
  AccessibleNode* node = NodeOfObject(object);
  return node != nullptr ? node->IndexInParent() : -1;
}

AtkStateSet* RefStateSet(AtkObject* object) {
  AtkStateSet* set = atk_state_set_new();
  AccessibleNode* node = NodeOfObject(object);
  // With its node gone, an object reports defunct and no other state.
  if (node == nullptr) {
    atk_state_set_add_state(set, ATK_STATE_DEFUNCT);
    return set;
  }
  for (int state = 0; state < ATK_STATE_LAST_DEFINED; state++) {
    if (node->HasState(static_cast<AtkStateType>(state))) {
      atk_state_set_add_state(set, static_cast<AtkStateType>(state));
    }
  }
  return set;
}

}  // namespace

// AtkComponent is added to the base type, so each kind derived from it below has it too. The macro
// also expects the two init functions that follow.
G_DEFINE_TYPE_WITH_CODE(TbtAccessible, tbt_accessible, ATK_TYPE_OBJECT,
                        G_IMPLEMENT_INTERFACE(ATK_TYPE_COMPONENT, InitAccessibleComponent))

static void tbt_accessible_init(TbtAccessible* self) { self->node = nullptr; }

static void tbt_accessible_class_init(TbtAccessibleClass* klass) {
  AtkObjectClass* object = ATK_OBJECT_CLASS(klass);
  object->get_n_children = GetChildCount;
  object->ref_child = RefChild;
  object->get_index_in_parent = GetIndexInParent;
  object->ref_state_set = RefStateSet;
}

namespace {

// AtkWindow consists of signals alone, so there are no methods to fill in.
void InitWindow(gpointer, gpointer) {}

struct Interface {
  GType type;
  GInterfaceInitFunc init;
};

// A kind: the same instance and class as the plain object, more
// interfaces.
struct KindType {
  AccessibleKind kind;
  const char* name;
  std::vector<Interface> interfaces;
};

std::map<AccessibleKind, GType> RegisterKinds() {
  const KindType kinds[] = {
      {AccessibleKind::kWindow, "TbtAccessibleWindow", {{ATK_TYPE_WINDOW, InitWindow}}},
      {AccessibleKind::kLabel, "TbtAccessibleLabel", {{ATK_TYPE_TEXT, InitAccessibleText}}},
      {AccessibleKind::kControl,
       "TbtAccessibleControl",
       {{ATK_TYPE_ACTION, InitAccessibleActions}}},
      {AccessibleKind::kTextField,
       "TbtAccessibleTextField",
       {{ATK_TYPE_ACTION, InitAccessibleActions},
        {ATK_TYPE_TEXT, InitAccessibleText},
        {ATK_TYPE_EDITABLE_TEXT, InitAccessibleEditableText}}},
      {AccessibleKind::kList, "TbtAccessibleList", {{ATK_TYPE_SELECTION, InitAccessibleSelection}}},
  };
  // The kinds add no fields, so they reuse the base type's sizes; GObject rejects a derived type
  // smaller than its parent.
  GTypeQuery base;
  g_type_query(tbt_accessible_get_type(), &base);
  std::map<AccessibleKind, GType> types;
  for (const KindType& kind : kinds) {
    // No class init is given: the new class starts as a copy of its parent's, with the methods set
    // in tbt_accessible_class_init.
    GType type = g_type_register_static_simple(tbt_accessible_get_type(), kind.name,
                                               base.class_size, nullptr, base.instance_size,
                                               nullptr, GTypeFlags{});
    for (const Interface& interface : kind.interfaces) {
      // GLib copies this structure, so a local is enough.
      const GInterfaceInfo info{interface.init, nullptr, nullptr};
      g_type_add_interface_static(type, interface.type, &info);
    }
    types[kind.kind] = type;
  }
  return types;
}

// The plain object for kPlain; the kinds are registered at the first use.
GType TypeFor(AccessibleKind kind) {
  // A static local is set up once, and it has to be: GLib accepts a type name only once in a
  // process.
  static const std::map<AccessibleKind, GType> types = RegisterKinds();
  auto found = types.find(kind);
  return found != types.end() ? found->second : tbt_accessible_get_type();
}

}  // namespace

AtkObject* NewAccessibleObject(AccessibleKind kind, AccessibleNode* node) {
  AtkObject* object = ATK_OBJECT(g_object_new(TypeFor(kind), nullptr));
  // tbt_accessible_init left the pointer null; it is set before atk_object_initialize, so code run
  // from there can find the node.
  reinterpret_cast<TbtAccessible*>(object)->node = node;
  atk_object_initialize(object, nullptr);
  return object;
}

void ReleaseAccessibleObject(AtkObject* object) {
  // Cleared before the notice, so a listener that reacts by asking for states or children meets a
  // defunct object, not a node being destroyed. The unref then drops the node's own reference.
  reinterpret_cast<TbtAccessible*>(object)->node = nullptr;
  atk_object_notify_state_change(object, ATK_STATE_DEFUNCT, TRUE);
  g_object_unref(object);
}

AccessibleNode* NodeOfObject(gpointer object) {
  // The check guards the cast below: an object of a foreign type has no node field. The derived
  // kinds pass it as well.
  if (object == nullptr || !G_TYPE_CHECK_INSTANCE_TYPE(object, tbt_accessible_get_type())) {
    return nullptr;
  }
  return reinterpret_cast<TbtAccessible*>(object)->node;
}
