/*
 * Keeps a tree of nodes, each paired with one ATK object that it creates when built and releases
 * when destroyed. Setters store a value and announce it through that object. Children come in one
 * of two ways: added ones are owned in fChildren, while a node given fMake has ChildAt create them
 * and keep them in fMade. Counting, lookup and indices follow fMake whenever it is set.
 */
#include "platform/interface/fltk/accessibility/AccessibleNode.h"

#include "platform/interface/fltk/accessibility/AccessibleObject.h"
#include "platform/interface/fltk/accessibility/AccessibleText.h"
#include "platform/interface/fltk/accessibility/DeferredWork.h"

// The object is created before fChildren and the members after it are built, so
// NewAccessibleObject may store the node pointer but must not use the node.
AccessibleNode::AccessibleNode(AccessibleKind kind, AtkRole role)
    : fKind(kind), fObject(NewAccessibleObject(kind, this)) {
  atk_object_set_role(fObject, role);
  // Written straight into the bits, so the starting states are not announced.
  fStates = (uint64_t{1} << ATK_STATE_VISIBLE) | (uint64_t{1} << ATK_STATE_SHOWING) |
            (uint64_t{1} << ATK_STATE_ENABLED) | (uint64_t{1} << ATK_STATE_SENSITIVE);
}

AccessibleNode::~AccessibleNode() {
  // Children are destroyed first, while this node's object still leads to its node.
  fMade.clear();
  while (!fChildren.empty()) fChildren.pop_back();
  ReleaseAccessibleObject(fObject);
}

AccessibleNode* AccessibleNode::FromObject(AtkObject* object) { return NodeOfObject(object); }

int AccessibleNode::IndexInParent() const {
  if (fParent == nullptr) return -1;
  // A made child carries its index. An added one is searched for, since removing an earlier
  // sibling shifts its place.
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
  // A failed make is not remembered, so the next call for this index tries again.
  if (!made) return nullptr;
  // Linked by hand and not through AddChild: a child made because somebody asked for it is not
  // announced as new.
  made->fParent = const_cast<AccessibleNode*>(this);
  made->fIndex = index;
  atk_object_set_parent(made->fObject, fObject);
  return (fMade[index] = std::move(made)).get();
}

void AccessibleNode::MakeChildrenOnDemand(
    std::function<int()> count, std::function<std::unique_ptr<AccessibleNode>(int)> make,
    std::function<std::vector<int>()> chosen) {
  // ChildCount calls fCount unchecked as soon as fMake is set, so the two have to be given
  // together.
  fCount = std::move(count);
  fMake = std::move(make);
  fChosen = std::move(chosen);
  SetState(ATK_STATE_MANAGES_DESCENDANTS, true);
}

void AccessibleNode::ForgetMadeChildren() { fMade.clear(); }

std::vector<int> AccessibleNode::SelectedIndices() const {
  // Without fChosen the loop below asks for each child, which makes all those that are made on
  // demand.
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
  // Sent after the child is stored, so a listener asking for that index finds it.
  g_signal_emit_by_name(fObject, "children-changed::add", ChildCount() - 1, added->fObject);
  return added;
}

void AccessibleNode::RemoveChild(int index) {
  if (index < 0 || index >= ChildCount()) return;
  // The child leaves the list first but lives until the end of the method, because the signal
  // still needs its object.
  std::unique_ptr<AccessibleNode> child = std::move(fChildren[index]);
  fChildren.erase(fChildren.begin() + index);
  child->SetState(ATK_STATE_SHOWING, false);
  g_signal_emit_by_name(fObject, "children-changed::remove", index, child->fObject);
}

void AccessibleNode::RemoveChild(AccessibleNode* child) {
  // A made child's index counts in fMade, not in fChildren, so it must not reach the removal by
  // index.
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
  // fName starts out empty, so an empty first name looks unchanged; it still has to be set while
  // the object has no name.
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
  // Only labels and text fields implement AtkText, which owns the text signals, so other kinds
  // change silently.
  if (fKind != AccessibleKind::kLabel && fKind != AccessibleKind::kTextField) {
    fText = text;
    fShownText = ValidText(text);
    return;
  }
  // The old text goes as a whole and the new one comes.
  const std::string old = fShownText;
  gint oldLength = CharacterCount(fShownText);
  // Both texts are replaced before the signals go out: a listener that reads the node during
  // text-remove already gets the new one, and old carries what was removed.
  fText = text;
  fShownText = ValidText(text);
  if (oldLength > 0) g_signal_emit_by_name(fObject, "text-remove", 0, oldLength, old.c_str());
  gint newLength = CharacterCount(fShownText);
  if (newLength > 0) g_signal_emit_by_name(fObject, "text-insert", 0, newLength, fShownText.c_str());
}

bool AccessibleNode::HasState(AtkStateType state) const {
  // The range check has to come first, as shifting a 64-bit value by 64 or more is undefined.
  return state >= 0 && state < 64 && (fStates >> state & 1) != 0;
}

void AccessibleNode::SetState(AtkStateType state, bool on) {
  if (state < 0 || state >= 64 || HasState(state) == on) return;
  // The bit is known to differ from on here, so flipping it sets it right.
  fStates ^= uint64_t{1} << state;
  atk_object_notify_state_change(fObject, state, on);
}

void AccessibleNode::AnnounceState(AtkStateType state) {
  atk_object_notify_state_change(fObject, state, HasState(state));
}

void AccessibleNode::Emit(const char* signal) { g_signal_emit_by_name(fObject, signal); }

void AccessibleNode::SetLabelFor(AccessibleNode* target) {
  // ATK keeps relations per object, so the link is recorded at both ends.
  atk_object_add_relationship(fObject, ATK_RELATION_LABEL_FOR, target->fObject);
  atk_object_add_relationship(target->fObject, ATK_RELATION_LABELLED_BY, fObject);
}

void AccessibleNode::RunAction(int index) {
  if (index < 0 || index >= static_cast<int>(actions.size()) || !actions[index].run) return;
  Defer(actions[index].run);
}
