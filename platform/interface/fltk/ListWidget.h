// ListWidget: a list of text items on a white ground, with no frame and no
// scroll bar of its own; a ScrollBarWidget aimed at it scrolls it.
//
// What the user does goes to the model, which sends the selection back:
// a click selects the item alone (UserInput::Select), Ctrl-click toggles it
// (Select with extend), Shift-click adds the items from the last clicked one
// to it (UserInput::SetSelection); a double-click or Enter invokes
// (UserInput::InvokeItem); Up and Down move the selection. Moving the mouse
// a few pixels with the button held on an item reports the start of a drag
// once (UserInput::DragItem, the press point in the list's coordinates);
// the display itself never drags anything. A click gives the list the
// keyboard focus. A name too long for the list ends with an ellipsis, and
// the whole name shows in a tooltip while the pointer rests on its row.
#pragma once

#include <FL/Fl_Widget.H>

#include <functional>
#include <string>

#include "platform/interface/fltk/ViewWidget.h"

class ListWidget : public Fl_Widget, public ViewWidget {
 public:
  ListWidget(InputSink* sink, const ViewState& state);
  Fl_Widget* AsWidget() override { return this; }

  // Scrolling, in pixels from the top of the first item.
  int ContentHeight() const;
  int VisibleHeight() const { return h(); }
  int ScrollOffset() const { return fOffset; }
  void ScrollTo(int offset);
  // Called whenever the offset or the content height changes.
  void OnScroll(std::function<void()> listener) { fScrolled = std::move(listener); }

  int RowHeight() const;
  // The item index under window y, or -1.
  int IndexAt(int windowY) const;

 protected:
  void draw() override;
  int handle(int event) override;
  void Mirror() override;

 private:
  int CountItems() const { return static_cast<int>(State().items.size()); }
  void Click(int index);
  void MoveSelection(int step, bool extend);
  void ShowIndex(int index);
  void Notify();
  int TextLeft(const ListItemState& item) const;
  int TextRoom(const ListItemState& item) const;
  // Offers the whole name of a cut row under the pointer as a tooltip.
  void ShowTip(int windowX, int windowY);

  int fOffset = 0;
  int fAnchor = -1;  // the last clicked (or keyed) item
  int fPressIndex = -1;  // the item the button went down on, while it is held
  int fPressX = 0;
  int fPressY = 0;
  bool fDragReported = false;
  int fTipIndex = -1;  // the row whose name the tooltip holds
  std::string fTip;
  std::function<void()> fScrolled;
};
