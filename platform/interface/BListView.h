// BListView: a vertical list of items the user selects and invokes.
//
// A single-selection list keeps at most one item selected; in a multiple-
// selection list a plain click selects one item alone and an extending click
// (Shift or Ctrl) adds or removes one. Invoking an item (a double-click or
// Enter) selects it and sends the invocation message with an int32 "index"
// to the target, by default the window; a list without an invocation
// message sends nothing. The list does not own its items and never deletes
// them; an item added to the list comes in deselected, and one removed leaves
// deselected. A drag gesture on an item calls InitiateDrag; the list never
// starts a drag itself, whatever the hook answers.
// Same thread rules as BView.
#pragma once

#include <vector>

#include "platform/interface/BInvoker.h"
#include "platform/interface/BListItem.h"
#include "platform/interface/BPoint.h"
#include "platform/interface/BView.h"

class BListView : public BView, public BInvoker {
 public:
  BListView(BRect frame, const char* name, list_view_type type = B_SINGLE_SELECTION_LIST,
            uint32 resizingMode = B_FOLLOW_LEFT | B_FOLLOW_TOP,
            uint32 flags = B_WILL_DRAW | B_FRAME_EVENTS | B_NAVIGABLE);
  ~BListView() override;

  list_view_type ListType() const { return fType; }
  void SetListType(list_view_type type);

  // Appends item; false for null or an item already in the list.
  virtual bool AddItem(BListItem* item);
  // Inserts item before index (0..CountItems()); false outside that range.
  virtual bool AddItem(BListItem* item, int32 index);
  // Takes the item at index out of the list and returns it (not deleted);
  // null outside the list.
  virtual BListItem* RemoveItem(int32 index);
  bool RemoveItem(BListItem* item);
  // Takes every item out (none is deleted).
  void MakeEmpty();
  BListItem* ItemAt(int32 index) const;
  int32 IndexOf(const BListItem* item) const;
  int32 CountItems() const { return static_cast<int32>(fItems.size()); }
  bool IsEmpty() const { return fItems.empty(); }
  // The display shows an item's text anew (after BStringItem::SetText).
  void InvalidateItem(int32 index);

  // With extend the rest of the selection stays (multiple-selection lists).
  void Select(int32 index, bool extend = false);
  void Deselect(int32 index);
  void DeselectAll();
  bool IsItemSelected(int32 index) const;
  // The index of the n-th selected item from the top, or -1.
  int32 CurrentSelection(int32 n = 0) const;

  // The invocation message is the list's invoker message (taken over).
  void SetInvocationMessage(BMessage* message) { SetMessage(message); }
  BMessage* InvocationMessage() const { return Message(); }
  // Sends message (or the invocation message) with one int32 "index" per
  // selected item.
  status_t Invoke(BMessage* message = nullptr) override;

  // Hooks.
  virtual bool InitiateDrag(BPoint point, int32 index, bool wasSelected);
  virtual void SelectionChanged();

 protected:
  BMessenger DefaultTarget() const override;
  ViewKind Kind() const override;
  void FillState(ViewState* state) const override;
  void ApplyInput(UserAction action, const BMessage& input) override;

 private:
  bool ValidIndex(int32 index) const { return index >= 0 && index < CountItems(); }
  void SetSelection(const std::vector<int32>& indices);

  list_view_type fType;
  std::vector<BListItem*> fItems;
};
