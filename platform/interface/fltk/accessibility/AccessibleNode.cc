#include "platform/interface/fltk/accessibility/AccessibleNode.h"

#include <FL/Fl.H>

#include <deque>

#include "platform/interface/fltk/accessibility/DeferredWork.h"

// The ATK objects: one instance layout, one GType for each set of
// interfaces a node kind has.
struct TbtAccessible {
  AtkObject parent;
  AccessibleNode* node;
};
struct TbtAccessibleClass {
  AtkObjectClass parent;
};
using TbtAccessibleWindow = TbtAccessible;
using TbtAccessibleWindowClass = TbtAccessibleClass;
using TbtAccessibleLabel = TbtAccessible;
using TbtAccessibleLabelClass = TbtAccessibleClass;
using TbtAccessibleControl = TbtAccessible;
using TbtAccessibleControlClass = TbtAccessibleClass;
using TbtAccessibleTextField = TbtAccessible;
using TbtAccessibleTextFieldClass = TbtAccessibleClass;
using TbtAccessibleList = TbtAccessible;
using TbtAccessibleListClass = TbtAccessibleClass;

namespace {

AccessibleNode* NodeOf(gpointer object) { return AccessibleNode::FromObject(ATK_OBJECT(object)); }

// AtkObject

gint GetChildCount(AtkObject* object) {
  AccessibleNode* node = NodeOf(object);
  return node != nullptr ? node->ChildCount() : 0;
}

AtkObject* RefChild(AtkObject* object, gint index) {
  AccessibleNode* node = NodeOf(object);
  AccessibleNode* child = node != nullptr ? node->ChildAt(index) : nullptr;
  return child != nullptr ? ATK_OBJECT(g_object_ref(child->Object())) : nullptr;
}

gint GetIndexInParent(AtkObject* object) {
  AccessibleNode* node = NodeOf(object);
  return node != nullptr ? node->IndexInParent() : -1;
}

AtkStateSet* RefStateSet(AtkObject* object) {
  AtkStateSet* set = atk_state_set_new();
  AccessibleNode* node = NodeOf(object);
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

// AtkComponent

void GetExtents(AtkComponent* component, gint* x, gint* y, gint* width, gint* height,
                AtkCoordType coordinates) {
  AccessibleNode* node = NodeOf(component);
  ClipRect rect;
  if (node != nullptr && node->extents) rect = node->extents();
  if (coordinates != ATK_XY_SCREEN && node != nullptr) {
    // Relative to the window the node is in, or to its parent.
    AccessibleNode* origin = node->Parent();
    if (coordinates == ATK_XY_WINDOW) {
      while (origin != nullptr && origin->Kind() != AccessibleKind::kWindow)
        origin = origin->Parent();
    }
    if (origin != nullptr && origin->extents) {
      ClipRect base = origin->extents();
      rect.x -= base.x;
      rect.y -= base.y;
    }
  }
  if (x != nullptr) *x = rect.x;
  if (y != nullptr) *y = rect.y;
  if (width != nullptr) *width = rect.w;
  if (height != nullptr) *height = rect.h;
}

gboolean GrabFocus(AtkComponent* component) {
  AccessibleNode* node = NodeOf(component);
  if (node == nullptr || !node->grabFocus) return FALSE;
  std::function<void()> grab = node->grabFocus;
  Defer(std::move(grab));
  return TRUE;
}

void InitComponent(AtkComponentIface* iface) {
  iface->get_extents = GetExtents;
  iface->grab_focus = GrabFocus;
}

// AtkAction

gint GetActionCount(AtkAction* action) {
  AccessibleNode* node = NodeOf(action);
  return node != nullptr ? static_cast<gint>(node->actions.size()) : 0;
}

const AccessibleAction* ActionAt(AtkAction* action, gint index) {
  AccessibleNode* node = NodeOf(action);
  if (node == nullptr || index < 0 || index >= static_cast<gint>(node->actions.size()))
    return nullptr;
  return &node->actions[index];
}

gboolean DoAction(AtkAction* action, gint index) {
  if (ActionAt(action, index) == nullptr) return FALSE;
  NodeOf(action)->RunAction(index);
  return TRUE;
}

const gchar* GetActionName(AtkAction* action, gint index) {
  const AccessibleAction* found = ActionAt(action, index);
  return found != nullptr ? found->name.c_str() : nullptr;
}

const gchar* GetActionDescription(AtkAction* action, gint index) {
  const AccessibleAction* found = ActionAt(action, index);
  return found != nullptr ? found->description.c_str() : nullptr;
}

void InitAction(AtkActionIface* iface) {
  iface->do_action = DoAction;
  iface->get_n_actions = GetActionCount;
  iface->get_name = GetActionName;
  iface->get_localized_name = GetActionName;
  iface->get_description = GetActionDescription;
}

// AtkText: offsets count characters, the text is UTF-8.

const std::string& TextOf(gpointer object) {
  static const std::string kNone;
  AccessibleNode* node = NodeOf(object);
  return node != nullptr ? node->ShownText() : kNone;
}

gint CharacterCount(AtkText* text) {
  const std::string& whole = TextOf(text);
  return static_cast<gint>(g_utf8_strlen(whole.c_str(), static_cast<gssize>(whole.size())));
}

gchar* GetText(AtkText* text, gint start, gint end) {
  gint count = CharacterCount(text);
  if (end < 0 || end > count) end = count;
  if (start < 0) start = 0;
  if (start > end) start = end;
  return g_utf8_substring(TextOf(text).c_str(), start, end);
}

gunichar GetCharacterAtOffset(AtkText* text, gint offset) {
  if (offset < 0 || offset >= CharacterCount(text)) return 0;
  return g_utf8_get_char(g_utf8_offset_to_pointer(TextOf(text).c_str(), offset));
}

gint GetCaretOffset(AtkText* text) {
  AccessibleNode* node = NodeOf(text);
  return node != nullptr && node->Kind() == AccessibleKind::kTextField ? CharacterCount(text) : 0;
}

// A character, or for any longer unit the word around the offset (split at
// spaces) or the whole line (the texts are one line each).
gchar* GetStringAtOffset(AtkText* text, gint offset, AtkTextGranularity granularity,
                         gint* startOffset, gint* endOffset) {
  gint count = CharacterCount(text);
  gint start = 0;
  gint end = count;
  if (offset < 0) offset = 0;
  if (offset > count) offset = count;
  if (granularity == ATK_TEXT_GRANULARITY_CHAR) {
    start = offset;
    end = offset < count ? offset + 1 : offset;
  } else if (granularity == ATK_TEXT_GRANULARITY_WORD) {
    start = offset;
    while (start > 0 && GetCharacterAtOffset(text, start - 1) != ' ') start--;
    end = offset;
    while (end < count && GetCharacterAtOffset(text, end) != ' ') end++;
  }
  *startOffset = start;
  *endOffset = end;
  return GetText(text, start, end);
}

// The older form that screen readers still ask: a boundary instead of a
// granularity, the same answers.
gchar* GetTextAtOffset(AtkText* text, gint offset, AtkTextBoundary boundary, gint* startOffset,
                       gint* endOffset) {
  AtkTextGranularity granularity = ATK_TEXT_GRANULARITY_LINE;
  if (boundary == ATK_TEXT_BOUNDARY_CHAR) granularity = ATK_TEXT_GRANULARITY_CHAR;
  if (boundary == ATK_TEXT_BOUNDARY_WORD_START || boundary == ATK_TEXT_BOUNDARY_WORD_END) {
    granularity = ATK_TEXT_GRANULARITY_WORD;
  }
  return GetStringAtOffset(text, offset, granularity, startOffset, endOffset);
}

// The text has one look throughout: one run of no attributes of its own.
AtkAttributeSet* GetRunAttributes(AtkText* text, gint, gint* startOffset, gint* endOffset) {
  *startOffset = 0;
  *endOffset = CharacterCount(text);
  return nullptr;
}

void InitText(AtkTextIface* iface) {
  iface->get_text_at_offset = GetTextAtOffset;
  iface->get_run_attributes = GetRunAttributes;
  iface->get_text = GetText;
  iface->get_character_at_offset = GetCharacterAtOffset;
  iface->get_caret_offset = GetCaretOffset;
  iface->get_character_count = CharacterCount;
  iface->get_string_at_offset = GetStringAtOffset;
}

// AtkEditableText: only the whole text is set, as the user would type it.

void SetTextContents(AtkEditableText* text, const gchar* contents) {
  AccessibleNode* node = NodeOf(text);
  if (node == nullptr || !node->editText || contents == nullptr) return;
  std::function<void(const std::string&)> edit = node->editText;
  std::string typed = contents;
  Defer([edit, typed] { edit(typed); });
}

void InitEditableText(AtkEditableTextIface* iface) { iface->set_text_contents = SetTextContents; }

// AtkSelection: the selected children of a list.

std::vector<int> SelectedChildren(AccessibleNode* node) {
  return node != nullptr ? node->SelectedIndices() : std::vector<int>();
}

gboolean ChooseChildren(AccessibleNode* node, std::vector<int> chosen) {
  if (node == nullptr || !node->select) return FALSE;
  std::function<void(const std::vector<int>&)> select = node->select;
  Defer([select, chosen] { select(chosen); });
  return TRUE;
}

gboolean AddSelection(AtkSelection* selection, gint index) {
  AccessibleNode* node = NodeOf(selection);
  if (node == nullptr || node->ChildAt(index) == nullptr) return FALSE;
  std::vector<int> chosen;
  if (node->HasState(ATK_STATE_MULTISELECTABLE)) chosen = SelectedChildren(node);
  chosen.push_back(index);
  return ChooseChildren(node, chosen);
}

gboolean ClearSelection(AtkSelection* selection) { return ChooseChildren(NodeOf(selection), {}); }

AtkObject* RefSelection(AtkSelection* selection, gint index) {
  AccessibleNode* node = NodeOf(selection);
  std::vector<int> chosen = SelectedChildren(node);
  if (index < 0 || index >= static_cast<gint>(chosen.size())) return nullptr;
  return ATK_OBJECT(g_object_ref(node->ChildAt(chosen[index])->Object()));
}

gint GetSelectionCount(AtkSelection* selection) {
  return static_cast<gint>(SelectedChildren(NodeOf(selection)).size());
}

gboolean IsChildSelected(AtkSelection* selection, gint index) {
  AccessibleNode* node = NodeOf(selection);
  AccessibleNode* child = node != nullptr ? node->ChildAt(index) : nullptr;
  return child != nullptr && child->HasState(ATK_STATE_SELECTED);
}

gboolean RemoveSelection(AtkSelection* selection, gint index) {
  AccessibleNode* node = NodeOf(selection);
  std::vector<int> chosen = SelectedChildren(node);
  if (index < 0 || index >= static_cast<gint>(chosen.size())) return FALSE;
  chosen.erase(chosen.begin() + index);
  return ChooseChildren(node, chosen);
}

gboolean SelectAllSelection(AtkSelection* selection) {
  AccessibleNode* node = NodeOf(selection);
  if (node == nullptr || !node->HasState(ATK_STATE_MULTISELECTABLE)) return FALSE;
  std::vector<int> all;
  for (int i = 0; i < node->ChildCount(); i++) all.push_back(i);
  return ChooseChildren(node, all);
}

void InitSelection(AtkSelectionIface* iface) {
  iface->add_selection = AddSelection;
  iface->clear_selection = ClearSelection;
  iface->ref_selection = RefSelection;
  iface->get_selection_count = GetSelectionCount;
  iface->is_child_selected = IsChildSelected;
  iface->remove_selection = RemoveSelection;
  iface->select_all_selection = SelectAllSelection;
}

void InitWindow(AtkWindowIface*) {}

}  // namespace

G_DEFINE_TYPE_WITH_CODE(TbtAccessible, tbt_accessible, ATK_TYPE_OBJECT,
                        G_IMPLEMENT_INTERFACE(ATK_TYPE_COMPONENT, InitComponent))

static void tbt_accessible_init(TbtAccessible* self) { self->node = nullptr; }

static void tbt_accessible_class_init(TbtAccessibleClass* klass) {
  AtkObjectClass* object = ATK_OBJECT_CLASS(klass);
  object->get_n_children = GetChildCount;
  object->ref_child = RefChild;
  object->get_index_in_parent = GetIndexInParent;
  object->ref_state_set = RefStateSet;
}

// The kinds: the same instance, more interfaces.
G_DEFINE_TYPE_WITH_CODE(TbtAccessibleWindow, tbt_accessible_window, tbt_accessible_get_type(),
                        G_IMPLEMENT_INTERFACE(ATK_TYPE_WINDOW, InitWindow))
static void tbt_accessible_window_init(TbtAccessibleWindow*) {}
static void tbt_accessible_window_class_init(TbtAccessibleWindowClass*) {}

G_DEFINE_TYPE_WITH_CODE(TbtAccessibleLabel, tbt_accessible_label, tbt_accessible_get_type(),
                        G_IMPLEMENT_INTERFACE(ATK_TYPE_TEXT, InitText))
static void tbt_accessible_label_init(TbtAccessibleLabel*) {}
static void tbt_accessible_label_class_init(TbtAccessibleLabelClass*) {}

G_DEFINE_TYPE_WITH_CODE(TbtAccessibleControl, tbt_accessible_control, tbt_accessible_get_type(),
                        G_IMPLEMENT_INTERFACE(ATK_TYPE_ACTION, InitAction))
static void tbt_accessible_control_init(TbtAccessibleControl*) {}
static void tbt_accessible_control_class_init(TbtAccessibleControlClass*) {}

G_DEFINE_TYPE_WITH_CODE(TbtAccessibleTextField, tbt_accessible_text_field,
                        tbt_accessible_get_type(),
                        G_IMPLEMENT_INTERFACE(ATK_TYPE_ACTION, InitAction)
                            G_IMPLEMENT_INTERFACE(ATK_TYPE_TEXT, InitText)
                                G_IMPLEMENT_INTERFACE(ATK_TYPE_EDITABLE_TEXT, InitEditableText))
static void tbt_accessible_text_field_init(TbtAccessibleTextField*) {}
static void tbt_accessible_text_field_class_init(TbtAccessibleTextFieldClass*) {}

G_DEFINE_TYPE_WITH_CODE(TbtAccessibleList, tbt_accessible_list, tbt_accessible_get_type(),
                        G_IMPLEMENT_INTERFACE(ATK_TYPE_SELECTION, InitSelection))
static void tbt_accessible_list_init(TbtAccessibleList*) {}
static void tbt_accessible_list_class_init(TbtAccessibleListClass*) {}

namespace {

GType TypeFor(AccessibleKind kind) {
  switch (kind) {
    case AccessibleKind::kWindow:
      return tbt_accessible_window_get_type();
    case AccessibleKind::kLabel:
      return tbt_accessible_label_get_type();
    case AccessibleKind::kControl:
      return tbt_accessible_control_get_type();
    case AccessibleKind::kTextField:
      return tbt_accessible_text_field_get_type();
    case AccessibleKind::kList:
      return tbt_accessible_list_get_type();
    case AccessibleKind::kPlain:
      break;
  }
  return tbt_accessible_get_type();
}

}  // namespace

AccessibleNode::AccessibleNode(AccessibleKind kind, AtkRole role)
    : fKind(kind), fObject(ATK_OBJECT(g_object_new(TypeFor(kind), nullptr))) {
  reinterpret_cast<TbtAccessible*>(fObject)->node = this;
  atk_object_initialize(fObject, nullptr);
  atk_object_set_role(fObject, role);
  fStates = (uint64_t{1} << ATK_STATE_VISIBLE) | (uint64_t{1} << ATK_STATE_SHOWING) |
            (uint64_t{1} << ATK_STATE_ENABLED) | (uint64_t{1} << ATK_STATE_SENSITIVE);
}

AccessibleNode::~AccessibleNode() {
  fMade.clear();
  while (!fChildren.empty()) fChildren.pop_back();
  reinterpret_cast<TbtAccessible*>(fObject)->node = nullptr;
  atk_object_notify_state_change(fObject, ATK_STATE_DEFUNCT, TRUE);
  g_object_unref(fObject);
}

AccessibleNode* AccessibleNode::FromObject(AtkObject* object) {
  if (object == nullptr || !G_TYPE_CHECK_INSTANCE_TYPE(object, tbt_accessible_get_type())) {
    return nullptr;
  }
  return reinterpret_cast<TbtAccessible*>(object)->node;
}

int AccessibleNode::IndexInParent() const {
  if (fParent == nullptr) return -1;
  if (fParent->fMake) return fIndex;
  for (int i = 0; i < fParent->ChildCount(); i++) {
    if (fParent->fChildren[i].get() == this) return i;
  }
  return -1;
}

int AccessibleNode::ChildCount() const {
  return fMake ? fCount() : static_cast<int>(fChildren.size());
}

AccessibleNode* AccessibleNode::ChildAt(int index) const {
  if (index < 0 || index >= ChildCount()) return nullptr;
  if (!fMake) return fChildren[index].get();
  auto found = fMade.find(index);
  if (found != fMade.end()) return found->second.get();
  std::unique_ptr<AccessibleNode> made = fMake(index);
  if (!made) return nullptr;
  made->fParent = const_cast<AccessibleNode*>(this);
  made->fIndex = index;
  atk_object_set_parent(made->fObject, fObject);
  return (fMade[index] = std::move(made)).get();
}

void AccessibleNode::MakeChildrenOnDemand(
    std::function<int()> count, std::function<std::unique_ptr<AccessibleNode>(int)> make,
    std::function<std::vector<int>()> chosen) {
  fCount = std::move(count);
  fMake = std::move(make);
  fChosen = std::move(chosen);
  SetState(ATK_STATE_MANAGES_DESCENDANTS, true);
}

void AccessibleNode::ForgetMadeChildren() { fMade.clear(); }

std::vector<int> AccessibleNode::SelectedIndices() const {
  if (fChosen) return fChosen();
  std::vector<int> chosen;
  for (int i = 0; i < ChildCount(); i++) {
    if (ChildAt(i)->HasState(ATK_STATE_SELECTED)) chosen.push_back(i);
  }
  return chosen;
}

AccessibleNode* AccessibleNode::AddChild(std::unique_ptr<AccessibleNode> child) {
  AccessibleNode* added = child.get();
  added->fParent = this;
  atk_object_set_parent(added->fObject, fObject);
  fChildren.push_back(std::move(child));
  g_signal_emit_by_name(fObject, "children-changed::add", ChildCount() - 1, added->fObject);
  return added;
}

void AccessibleNode::RemoveChild(int index) {
  if (index < 0 || index >= ChildCount()) return;
  std::unique_ptr<AccessibleNode> child = std::move(fChildren[index]);
  fChildren.erase(fChildren.begin() + index);
  child->SetState(ATK_STATE_SHOWING, false);
  g_signal_emit_by_name(fObject, "children-changed::remove", index, child->fObject);
}

void AccessibleNode::RemoveChild(AccessibleNode* child) {
  if (child != nullptr && child->fParent == this && !fMake) RemoveChild(child->IndexInParent());
}

std::string AccessibleNode::ValidText(const std::string& text) {
  if (g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr)) return text;
  gchar* valid = g_utf8_make_valid(text.data(), static_cast<gssize>(text.size()));
  std::string made = valid;
  g_free(valid);
  return made;
}

void AccessibleNode::SetName(const std::string& name) {
  if (name == fName && atk_object_get_name(fObject) != nullptr) return;
  fName = name;
  atk_object_set_name(fObject, ValidText(fName).c_str());
}

void AccessibleNode::SetId(const std::string& id) {
  if (!id.empty()) atk_object_set_accessible_id(fObject, id.c_str());
}

void AccessibleNode::SetDescription(const std::string& description) {
  const std::string valid = ValidText(description);
  const char* now = atk_object_get_description(fObject);
  if (now != nullptr && valid == now) return;
  atk_object_set_description(fObject, valid.c_str());
}

void AccessibleNode::SetText(const std::string& text) {
  if (text == fText) return;
  if (fKind != AccessibleKind::kLabel && fKind != AccessibleKind::kTextField) {
    fText = text;
    fShownText = ValidText(text);
    return;
  }
  // The old text goes as a whole and the new one comes.
  const std::string old = fShownText;
  gint oldLength = CharacterCount(ATK_TEXT(fObject));
  fText = text;
  fShownText = ValidText(text);
  if (oldLength > 0) g_signal_emit_by_name(fObject, "text-remove", 0, oldLength, old.c_str());
  gint newLength = CharacterCount(ATK_TEXT(fObject));
  if (newLength > 0) g_signal_emit_by_name(fObject, "text-insert", 0, newLength, fShownText.c_str());
}

bool AccessibleNode::HasState(AtkStateType state) const {
  return state >= 0 && state < 64 && (fStates >> state & 1) != 0;
}

void AccessibleNode::SetState(AtkStateType state, bool on) {
  if (state < 0 || state >= 64 || HasState(state) == on) return;
  fStates ^= uint64_t{1} << state;
  atk_object_notify_state_change(fObject, state, on);
}

void AccessibleNode::AnnounceState(AtkStateType state) {
  atk_object_notify_state_change(fObject, state, HasState(state));
}

void AccessibleNode::Emit(const char* signal) { g_signal_emit_by_name(fObject, signal); }

void AccessibleNode::SetLabelFor(AccessibleNode* target) {
  atk_object_add_relationship(fObject, ATK_RELATION_LABEL_FOR, target->fObject);
  atk_object_add_relationship(target->fObject, ATK_RELATION_LABELLED_BY, fObject);
}

void AccessibleNode::RunAction(int index) {
  if (index < 0 || index >= static_cast<int>(actions.size()) || !actions[index].run) return;
  Defer(actions[index].run);
}
