/*
 * Translates view snapshots into accessible nodes in two steps. NewViewNode looks the view kind up
 * in a table and sets the states that do not change with later snapshots; ApplyViewState is then
 * run for a snapshot to write the text, name and changing states. The items of a list are left to
 * a callback, so this code needs no knowledge of input routing.
 */
#include "platform/interface/fltk/accessibility/ViewNodes.h"

#include "platform/interface/fltk/accessibility/AccessibleNode.h"

namespace {

// One row of the table that pairs a view kind with the node kind and role it gets.
struct ViewKindNode {
  ViewKind view;
  AccessibleKind kind;
  AtkRole role;
};

constexpr ViewKindNode kViewKindNodes[] = {
    {ViewKind::kBox, AccessibleKind::kPlain, ATK_ROLE_PANEL},
    {ViewKind::kStringView, AccessibleKind::kLabel, ATK_ROLE_LABEL},
    {ViewKind::kButton, AccessibleKind::kControl, ATK_ROLE_PUSH_BUTTON},
    {ViewKind::kRadioButton, AccessibleKind::kControl, ATK_ROLE_RADIO_BUTTON},
    {ViewKind::kCheckBox, AccessibleKind::kControl, ATK_ROLE_CHECK_BOX},
    {ViewKind::kTextControl, AccessibleKind::kTextField, ATK_ROLE_ENTRY},
    {ViewKind::kListView, AccessibleKind::kList, ATK_ROLE_LIST},
    {ViewKind::kScrollBar, AccessibleKind::kPlain, ATK_ROLE_SCROLL_BAR},
    {ViewKind::kStatusBar, AccessibleKind::kLabel, ATK_ROLE_PROGRESS_BAR},
};

// A plain view, or any kind not listed, is a filler.
ViewKindNode NodeKindOf(ViewKind view) {
  for (const ViewKindNode& known : kViewKindNodes) {
    // The first match is returned, so a view kind should have one row.
    if (known.view == view) return known;
  }
  return {view, AccessibleKind::kPlain, ATK_ROLE_FILLER};
}

std::string Trimmed(const std::string& text) {
  // Leading blanks stay and a text of blanks alone becomes empty: a name followed by two spaces
  // loses just those two.
  size_t end = text.find_last_not_of(" \t");
  return end == std::string::npos ? std::string() : text.substr(0, end + 1);
}

// How full a status bar is, as a screen reader says it: "42%".
std::string PercentText(float value, float max) {
  // The fraction is cut off, not rounded: 21 of 50 gives 42, and 2 of 3 gives 66. A max of zero or
  // less gives 0 instead of a division by zero; a value above max is not capped and gives more
  // than 100.
  const int percent = max > 0 ? static_cast<int>(100.0 * value / max) : 0;
  return std::to_string(percent) + "%";
}

}  // namespace

std::unique_ptr<AccessibleNode> NewViewNode(const ViewState& view) {
  const ViewKindNode what = NodeKindOf(view.kind);
  auto made = std::make_unique<AccessibleNode>(what.kind, what.role);
  if (view.flags & B_NAVIGABLE) made->SetState(ATK_STATE_FOCUSABLE, true);
  switch (view.kind) {
    case ViewKind::kButton:
    case ViewKind::kRadioButton:
    case ViewKind::kCheckBox:
      // Radio buttons and check boxes get true here, a plain button false.
      made->SetState(ATK_STATE_CHECKABLE, view.kind != ViewKind::kButton);
      break;
    case ViewKind::kTextControl:
      made->SetState(ATK_STATE_SINGLE_LINE, true);
      break;
    default:
      break;
  }
  return made;
}

void ApplyViewState(AccessibleNode* node, const ViewState& view,
                    const std::function<void()>& applyItems) {
  switch (view.kind) {
    case ViewKind::kStringView:
      node->SetText(view.label);
      node->SetName(Trimmed(view.label));
      break;
    case ViewKind::kStatusBar:
      node->SetText(view.label);
      node->SetName(Trimmed(view.label));
      // For a status bar, rangeMin is used as the current value and rangeMax as the full one.
      node->SetDescription(PercentText(view.rangeMin, view.rangeMax));
      break;
    case ViewKind::kTextControl:
      node->SetText(view.text);
      // The name comes from the label and the typed text goes to SetText, so editing does not
      // rename the field.
      node->SetName(Trimmed(view.label));
      node->SetState(ATK_STATE_EDITABLE, view.enabled);
      break;
    case ViewKind::kBox:
    case ViewKind::kButton:
    case ViewKind::kRadioButton:
    case ViewKind::kCheckBox:
      node->SetName(Trimmed(view.label));
      break;
    case ViewKind::kListView:
      node->SetState(ATK_STATE_MULTISELECTABLE, view.listType == B_MULTIPLE_SELECTION_LIST);
      node->SetState(ATK_STATE_FOCUSED, view.focused);  // before its item's
      // The callback may move the focus to one of the items, so the list's own state has to be set
      // already.
      applyItems();
      break;
    default:
      // Kinds without a case here have no label to apply; a name the node already has is kept.
      if (node->Name().empty()) node->SetName("");
      break;
  }
  // Other kinds are left without a checked state, even if their value is not zero.
  if (view.kind == ViewKind::kRadioButton || view.kind == ViewKind::kCheckBox) {
    node->SetState(ATK_STATE_CHECKED, view.value != 0);
  }
  node->SetState(ATK_STATE_ENABLED, view.enabled);
  node->SetState(ATK_STATE_SENSITIVE, view.enabled);
  // For a list this repeats the value set before its items.
  node->SetState(ATK_STATE_FOCUSED, view.focused);
}
