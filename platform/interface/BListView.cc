/*
 * Keeps the rows in order and stores the selection in the items themselves, so no separate list of
 * indices has to follow when rows come or go. User input enters through ApplyInput; selecting ends
 * in SetSelection, which applies the single or multiple rule. When the selection changes,
 * Changed() is called first and the SelectionChanged() hook last, so an override finds the list
 * already up to date.
 */
#include "platform/interface/BListView.h"

#include <algorithm>

#include "platform/interface/BWindow.h"

BListView::BListView(BRect frame, const char* name, list_view_type type, uint32 resizingMode,
                     uint32 flags)
    : BView(frame, name, resizingMode, flags), fType(type) {}

BListView::~BListView() = default;

void BListView::SetListType(list_view_type type) {
  fType = type;
  if (fType == B_SINGLE_SELECTION_LIST) {
    // Keeps the first selected row and drops the rest: with rows 1, 3 and 4 selected, row 1 stays.
    const int32 first = CurrentSelection(0);
    if (first >= 0) Select(first, false);
  }
  Changed();
}

bool BListView::AddItem(BListItem* item) { return AddItem(item, CountItems()); }

bool BListView::AddItem(BListItem* item, int32 index) {
  // index may equal CountItems(), which appends; an item already in the list is refused, so
  // IndexOf has one answer.
  if (item == nullptr || index < 0 || index > CountItems() || IndexOf(item) >= 0) return false;
  // An item that arrived selected would change the selection without SelectionChanged() being
  // told.
  item->Deselect();
  fItems.insert(fItems.begin() + index, item);
  Changed();
  return true;
}

BListItem* BListView::RemoveItem(int32 index) {
  if (!ValidIndex(index)) return nullptr;
  BListItem* item = fItems[index];
  fItems.erase(fItems.begin() + index);
  // Read before Deselect() clears it; the hook runs once the item is out of the list.
  const bool wasSelected = item->IsSelected();
  item->Deselect();
  Changed();
  if (wasSelected) SelectionChanged();
  return item;
}

bool BListView::RemoveItem(BListItem* item) { return RemoveItem(IndexOf(item)) != nullptr; }

void BListView::MakeEmpty() {
  bool hadSelection = false;
  for (BListItem* item : fItems) {
    hadSelection = hadSelection || item->IsSelected();
    item->Deselect();
  }
  fItems.clear();
  Changed();
  if (hadSelection) SelectionChanged();
}

BListItem* BListView::ItemAt(int32 index) const {
  return ValidIndex(index) ? fItems[index] : nullptr;
}

int32 BListView::IndexOf(const BListItem* item) const {
  const auto at = std::find(fItems.begin(), fItems.end(), item);
  return at == fItems.end() ? -1 : static_cast<int32>(at - fItems.begin());
}

void BListView::InvalidateItem(int32 index) {
  if (ValidIndex(index)) Changed();
}

void BListView::Select(int32 index, bool extend) {
  if (!ValidIndex(index)) return;
  std::vector<int32> selection;
  // In a single-selection list extend is ignored and the new row replaces the old one.
  if (extend && fType == B_MULTIPLE_SELECTION_LIST) {
    for (int32 i = 0; i < CountItems(); ++i) {
      if (fItems[i]->IsSelected()) selection.push_back(i);
    }
  }
  selection.push_back(index);
  SetSelection(selection);
}

void BListView::Deselect(int32 index) {
  if (!ValidIndex(index) || !fItems[index]->IsSelected()) return;
  fItems[index]->Deselect();
  Changed();
  SelectionChanged();
}

void BListView::DeselectAll() { SetSelection({}); }

bool BListView::IsItemSelected(int32 index) const {
  return ValidIndex(index) && fItems[index]->IsSelected();
}

int32 BListView::CurrentSelection(int32 n) const {
  for (int32 i = 0; i < CountItems(); ++i) {
    // n counts down on selected rows alone: with rows 2 and 5 selected, n = 1 drops to 0 at row 2
    // and returns 5.
    if (fItems[i]->IsSelected() && n-- == 0) return i;
  }
  return -1;
}

status_t BListView::Invoke(BMessage* message) {
  const BMessage* source = message != nullptr ? message : Message();
  if (source == nullptr) return B_BAD_VALUE;
  // Adds one "index" per selected row, in ascending order, to a copy, so indices don't pile up in
  // the held message.
  BMessage copy(*source);
  for (int32 i = 0; i < CountItems(); ++i) {
    if (fItems[i]->IsSelected()) copy.AddInt32("index", i);
  }
  return BInvoker::Invoke(&copy);
}

bool BListView::InitiateDrag(BPoint, int32, bool) { return false; }

void BListView::SelectionChanged() {}

BMessenger BListView::DefaultTarget() const {
  return Window() != nullptr ? BMessenger(Window()) : BMessenger();
}

ViewKind BListView::Kind() const { return ViewKind::kListView; }

void BListView::FillState(ViewState* state) const {
  state->listType = fType;
  state->invocable = Message() != nullptr;
  state->items.reserve(fItems.size());
  for (const BListItem* item : fItems) {
    state->items.push_back(
        {item->DisplayText(), item->OutlineLevel(), item->IsExpanded(), item->IsSelected()});
  }
}

void BListView::ApplyInput(UserAction action, const BMessage& input) {
  int32 index = -1;
  input.FindInt32("index", &index);
  switch (action) {
    case UserAction::kSelect: {
      bool extend = false;
      input.FindBool("extend", &extend);
      if (!ValidIndex(index)) return;
      // An extending click on a selected row takes it out of the selection instead.
      if (extend && fType == B_MULTIPLE_SELECTION_LIST && fItems[index]->IsSelected()) {
        Deselect(index);
      } else {
        Select(index, extend);
      }
      return;
    }
    case UserAction::kSetSelection: {
      std::vector<int32> indices;
      for (int32 i = 0, value = 0; input.FindInt32("index", i, &value) == B_OK; ++i) {
        indices.push_back(value);
      }
      SetSelection(indices);
      return;
    }
    case UserAction::kInvokeItem:
      if (!ValidIndex(index)) return;
      if (!fItems[index]->IsSelected()) Select(index, false);
      if (Message() != nullptr) {
        BMessage copy(*Message());
        copy.AddInt32("index", index);
        // Goes past BListView::Invoke, which would add the selected rows as well: with rows 1 and
        // 4 selected, invoking 4 sends just index 4.
        BInvoker::Invoke(&copy);
      }
      return;
    case UserAction::kDragItem: {
      if (!ValidIndex(index)) return;
      int32 x = 0;
      int32 y = 0;
      input.FindInt32("x", &x);
      input.FindInt32("y", &y);
      // Whatever the hook answers, no drag is started from here.
      InitiateDrag(BPoint(static_cast<float>(x), static_cast<float>(y)), index,
                   fItems[index]->IsSelected());
      return;
    }
    default:
      BView::ApplyInput(action, input);
  }
}

// Replaces the whole selection. Indices outside the list are skipped, and duplicates do no harm
// because each one just marks its row as wanted.
void BListView::SetSelection(const std::vector<int32>& indices) {
  std::vector<bool> wanted(fItems.size(), false);
  for (int32 index : indices) {
    if (!ValidIndex(index)) continue;
    // Clearing the earlier marks lets the last valid index win: {2, 5} selects row 5.
    if (fType == B_SINGLE_SELECTION_LIST) std::fill(wanted.begin(), wanted.end(), false);
    wanted[index] = true;
  }
  bool changed = false;
  for (size_t i = 0; i < fItems.size(); ++i) {
    if (fItems[i]->IsSelected() == wanted[i]) continue;
    changed = true;
    if (wanted[i]) {
      fItems[i]->Select();
    } else {
      fItems[i]->Deselect();
    }
  }
  // Choosing the same rows again ends here, without calling the hook.
  if (!changed) return;
  Changed();
  SelectionChanged();
}
