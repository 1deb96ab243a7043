/*
 * Keeps a pixel scroll offset over rows of equal height and turns pointer and key events into
 * messages for the model. The selection isn't changed here: Click and MoveSelection send the
 * wanted one through Sink, and draw shows what State() holds. The offset, the anchor and the press
 * fields are the widget's own and change at once, so Mirror brings the first two back in range
 * when the items change. Drawing, hit testing and the tooltip area share one mapping: a row's top
 * is index * RowHeight() - fOffset.
 */
#include "platform/interface/fltk/ListWidget.h"

#include <FL/Fl.H>
#include <FL/Fl_Tooltip.H>
#include <FL/fl_draw.H>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/interface/UserInput.h"
#include "platform/interface/fltk/Drawing.h"

namespace {
constexpr int kTextIndent = 4;
constexpr int kOutlineIndent = 12;  // per outline level
constexpr int kRowPadding = 2;
constexpr int kDragDistance = 4;  // pixels the mouse moves before a drag begins
}  // namespace

ListWidget::ListWidget(InputSink* sink, const ViewState& state)
    : Fl_Widget(FrameOf(state).x, FrameOf(state).y, FrameOf(state).w, FrameOf(state).h),
      ViewWidget(sink, state) {}

int ListWidget::RowHeight() const {
  // fl_height measures the current FLTK font, so the list's face must be set first. It stays set
  // after the call.
  look::Use(look::FaceFor(State().font));
  return fl_height() + look::Px(kRowPadding);
}

int ListWidget::ContentHeight() const { return CountItems() * RowHeight(); }

void ListWidget::ScrollTo(int offset) {
  int most = std::max(0, ContentHeight() - VisibleHeight());
  offset = std::clamp(offset, 0, most);
  // An unchanged offset notifies nobody, so a listener that sets the same offset again does not
  // loop.
  if (offset == fOffset) return;
  fOffset = offset;
  redraw();
  Notify();
}

void ListWidget::Notify() {
  if (fScrolled) fScrolled();
}

int ListWidget::IndexAt(int windowY) const {
  if (windowY < y() || windowY >= y() + h()) return -1;
  int index = (windowY - y() + fOffset) / RowHeight();
  return index < CountItems() ? index : -1;
}

void ListWidget::Mirror() {
  // Items may have come or gone: keep the offset within the content.
  int most = std::max(0, ContentHeight() - VisibleHeight());
  // Set directly and not through ScrollTo, because the listener must be told even when the offset
  // stays: the content height may have changed.
  if (fOffset > most) fOffset = most;
  if (fAnchor >= CountItems()) fAnchor = -1;
  Notify();
}

// Scrolls by the least that shows the whole row. With rows of 16 in a height of 100 at offset 0,
// index 9 spans 144 to 160, so the offset becomes 60.
void ListWidget::ShowIndex(int index) {
  int row = RowHeight();
  int top = index * row;
  if (top < fOffset) {
    ScrollTo(top);
  } else if (top + row > fOffset + VisibleHeight()) {
    ScrollTo(top + row - VisibleHeight());
  }
}

void ListWidget::draw() {
  ClipScope clip(*this);
  fl_push_clip(x(), y(), w(), h());
  const ViewState& state = State();
  drawing::Fill(x(), y(), w(), h(), look::kDocument);
  look::Face face = look::FaceFor(state.font);
  int row = RowHeight();
  // The first row may be partly above the top: with offset 20 and rows of 16, drawing starts at
  // row 1, 4 pixels above the widget, and the clip cuts it.
  int first = fOffset / row;
  for (int i = first; i < CountItems(); ++i) {
    int rowY = y() + i * row - fOffset;
    if (rowY >= y() + h()) break;
    const ListItemState& item = state.items[static_cast<size_t>(i)];
    if (item.selected) drawing::Fill(x(), rowY, w(), row, look::kSelected);
    int textX = TextLeft(item);
    look::Use(face);
    std::string shown = look::Ellipsized(item.text, TextRoom(item));
    drawing::Text(shown.c_str(), textX, drawing::CentredBaseline(rowY, row),
                  state.enabled ? look::kText : look::kDisabledText);
  }
  if (Fl::focus() == this && state.enabled) drawing::Frame(x(), y(), w(), h(), look::kFocus);
  fl_pop_clip();
}

int ListWidget::TextLeft(const ListItemState& item) const {
  return x() + look::Px(kTextIndent + static_cast<int>(item.outlineLevel) * kOutlineIndent);
}

int ListWidget::TextRoom(const ListItemState& item) const {
  return x() + w() - look::Px(kTextIndent) - TextLeft(item);
}

void ListWidget::ShowTip(int windowX, int windowY) {
  int index = IndexAt(windowY);
  bool inside = windowX >= x() && windowX < x() + w();
  std::string tip;
  if (inside && index >= 0) {
    const ListItemState& item = State().items[static_cast<size_t>(index)];
    look::Use(look::FaceFor(State().font));
    // A row counts as cut when Ellipsized changes its text, the same test draw applies with the
    // same face and room.
    if (look::Ellipsized(item.text, TextRoom(item)) != item.text) tip = item.text;
  }
  if (tip.empty()) {
    fTipIndex = -1;
    Fl_Tooltip::enter_area(this, 0, 0, 0, 0, nullptr);
    return;
  }
  // Moves within one row leave the tooltip as it is.
  if (index == fTipIndex && tip == fTip) return;
  fTipIndex = index;
  // FLTK keeps the pointer it is given, so the text has to live in a member and not in the local
  // tip.
  fTip = tip;
  int row = RowHeight();  // the area is in the list's own coordinates
  Fl_Tooltip::enter_area(this, 0, index * row - fOffset, w(), row, fTip.c_str());
}

void ListWidget::Click(int index) {
  InputSink* sink = Sink();
  bool multiple = State().listType == B_MULTIPLE_SELECTION_LIST;
  int state = Fl::event_state();
  // The range is added to what is already selected, and the anchor stays put so that a further
  // Shift-click measures from the same item. With anchor 2 and item 0 selected, a click on 5 sends
  // 0, 2, 3, 4, 5.
  if (multiple && (state & FL_SHIFT) && fAnchor >= 0) {
    std::vector<int32> indices;
    for (int i = 0; i < CountItems(); ++i) {
      bool inRange = (i >= std::min(fAnchor, index) && i <= std::max(fAnchor, index));
      if (inRange || State().items[static_cast<size_t>(i)].selected) indices.push_back(i);
    }
    sink->Send(UserInput::SetSelection(Id(), indices));
  } else {
    bool extend = multiple && (state & (FL_CTRL | FL_META)) != 0;
    sink->Send(UserInput::Select(Id(), index, extend));
    fAnchor = index;
  }
}

void ListWidget::MoveSelection(int step, bool extend) {
  if (CountItems() == 0) return;
  int from = fAnchor;
  if (from < 0) {
    for (int i = 0; i < CountItems(); ++i) {
      if (State().items[static_cast<size_t>(i)].selected) {
        from = i;
        break;
      }
    }
  }
  // With neither an anchor nor a selected item, Down starts at the first item and Up at the last.
  // Otherwise the step stops at either end.
  int to = from < 0 ? (step > 0 ? 0 : CountItems() - 1) : std::clamp(from + step, 0, CountItems() - 1);
  bool multiple = State().listType == B_MULTIPLE_SELECTION_LIST;
  if (extend && multiple) {
    std::vector<int32> indices;
    for (int i = 0; i < CountItems(); ++i) {
      if (i == to || State().items[static_cast<size_t>(i)].selected) indices.push_back(i);
    }
    Sink()->Send(UserInput::SetSelection(Id(), indices));
  } else {
    Sink()->Send(UserInput::Select(Id(), to, false));
  }
  // Moves on without waiting for the model's answer, so a repeated key continues from the new
  // item.
  fAnchor = to;
  ShowIndex(to);
}

int ListWidget::handle(int event) {
  switch (event) {
    case FL_PUSH: {
      if (Fl::event_button() != FL_LEFT_MOUSE) return 0;
      if (Fl::focus() != this) take_focus();
      int index = IndexAt(Fl::event_y());
      // Recorded even when it is -1, so that a drag begun below the last item reports nothing.
      fPressIndex = index;
      fPressX = Fl::event_x();
      fPressY = Fl::event_y();
      fDragReported = false;
      if (index < 0) return 1;
      // The second click must hit the item the first one anchored; on another row it is an
      // ordinary click.
      if (Fl::event_clicks() > 0 && index == fAnchor) {
        Sink()->Send(UserInput::InvokeItem(Id(), index));
        Fl::event_clicks(0);  // a third click starts over
      } else {
        Fl::event_clicks(0);
        Click(index);
      }
      return 1;
    }
    case FL_DRAG: {
      int dx = Fl::event_x() - fPressX;
      int dy = Fl::event_y() - fPressY;
      const int distance = look::Px(kDragDistance);
      // Compares squares to avoid a root: at scale 1, a move of 3 by 3 gives 18 against 16 and
      // counts, while 3 by 2 gives 13 and doesn't.
      bool far = dx * dx + dy * dy >= distance * distance;
      if (fPressIndex >= 0 && !fDragReported && far) {
        fDragReported = true;
        // The model takes the point in its own units.
        int32 unitX = static_cast<int32>(std::lround(look::ToUnits(fPressX - x())));
        // Adding the offset measures from the top of the first item: a press 20 pixels down a list
        // scrolled by 100 lies at 120 pixels before conversion to units.
        int32 unitY = static_cast<int32>(std::lround(look::ToUnits(fPressY - y() + fOffset)));
        Sink()->Send(UserInput::DragItem(Id(), fPressIndex, unitX, unitY));
      }
      return 1;
    }
    case FL_RELEASE:
      fPressIndex = -1;
      return 1;
    case FL_MOUSEWHEEL:
      ScrollTo(fOffset + Fl::event_dy() * RowHeight() * 3);
      return 1;
    case FL_FOCUS:
    case FL_UNFOCUS:
      redraw();
      if (event == FL_FOCUS) ReportFocus();
      return 1;
    case FL_KEYBOARD: {
      int key = Fl::event_key();
      bool extend = (Fl::event_state() & FL_SHIFT) != 0;
      if (key == FL_Up) {
        MoveSelection(-1, extend);
        return 1;
      }
      if (key == FL_Down) {
        MoveSelection(1, extend);
        return 1;
      }
      if (key == FL_Enter || key == FL_KP_Enter) {
        // Enter invokes the first selected item, which need not be the anchor.
        int index = -1;
        for (int i = 0; i < CountItems(); ++i) {
          if (State().items[static_cast<size_t>(i)].selected) {
            index = i;
            break;
          }
        }
        if (index >= 0) Sink()->Send(UserInput::InvokeItem(Id(), index));
        return 1;
      }
      return 0;
    }
    case FL_ENTER:
    case FL_MOVE:
      // Returning 1 for FL_ENTER is what makes FLTK send this widget the later move and leave
      // events.
      ShowTip(Fl::event_x(), Fl::event_y());
      return 1;
    case FL_LEAVE:
      // Forgetting the row lets ShowTip set the tooltip up again if the pointer comes back to the
      // same one.
      fTipIndex = -1;
      Fl_Tooltip::exit(this);
      return 1;
    default:
      return 0;
  }
}
