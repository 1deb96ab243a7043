/*
 * Keeps a scroll bar and a list in step, in both directions: the list's OnScroll hook runs Follow,
 * which copies offset and heights into the bar, and dragging the bar runs Moved, which scrolls the
 * list.
 */
#include "platform/interface/fltk/ScrollBarWidget.h"

#include <algorithm>
#include <cmath>

#include "platform/interface/fltk/ListWidget.h"
#include "platform/interface/fltk/Look.h"

ScrollBarWidget::ScrollBarWidget(InputSink* sink, const ViewState& state)
    : Fl_Scrollbar(FrameOf(state).x, FrameOf(state).y, FrameOf(state).w, FrameOf(state).h),
      ViewWidget(sink, state) {
  type(state.barOrientation == B_HORIZONTAL ? FL_HORIZONTAL : FL_VERTICAL);
  clear_visible_focus();
  color(look::ToFlColor(look::kPanel));
  slider(FL_UP_BOX);
  linesize(1);
  callback(&ScrollBarWidget::Moved, this);
  Mirror();
}

void ScrollBarWidget::SetTarget(ListWidget* list) {
  fTarget = list;
  if (list != nullptr) list->OnScroll([this] { Follow(); });
  Follow();
}

void ScrollBarWidget::Follow() {
  if (fTarget == nullptr) return;
  int visible = fTarget->VisibleHeight();
  // A short list counts as filling the view: 120 of rows in 300 visible give a total of 300,
  // leaving nowhere to scroll.
  int total = std::max(fTarget->ContentHeight(), visible);
  linesize(fTarget->RowHeight());
  value(fTarget->ScrollOffset(), visible, 0, total);
  redraw();
}

void ScrollBarWidget::Mirror() {
  if (fTarget != nullptr) {
    Follow();
    return;
  }
  int low = static_cast<int>(std::lround(State().rangeMin));
  int high = static_cast<int>(std::lround(State().rangeMax));
  // The 1 added makes the upper end reachable: 0 to 100 is a total of 101 with 1 visible.
  value(low, 1, low, std::max(high, low) - low + 1);
}

void ScrollBarWidget::Moved(Fl_Widget*, void* self) {
  auto* bar = static_cast<ScrollBarWidget*>(self);
  if (bar->fTarget != nullptr) bar->fTarget->ScrollTo(bar->value());
}
