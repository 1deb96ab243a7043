/*
 * Draws a box's border and label from the current view state and refuses events. The border goes
 * first, then a patch of background opens it behind the label, then the text fills the opening;
 * another order would strike the line through the label or erase it.
 */
#include "platform/interface/fltk/BoxWidget.h"

#include <FL/fl_draw.H>

#include "platform/interface/fltk/Drawing.h"
#include "platform/interface/fltk/LabelFit.h"

namespace {
constexpr int kLabelGap = 3;  // border left open on each side of the label
}  // namespace

BoxWidget::BoxWidget(InputSink* sink, const ViewState& state)
    : Fl_Widget(FrameOf(state).x, FrameOf(state).y, FrameOf(state).w, FrameOf(state).h),
      ViewWidget(sink, state) {}

void BoxWidget::draw() {
  ClipScope clip(*this);
  const ViewState& state = State();
  const int indent = look::Px(label_fit::kBoxLabelIndent);
  const int gap = look::Px(kLabelGap);
  look::Face face = LabelFace();
  look::Use(face);
  bool hasLabel = !state.label.empty();
  // The border's top edge runs through the middle of the label's line.
  int top = hasLabel ? y() + (fl_height() - fl_descent()) / 2 : y();
  // Takes off what the top edge moved down, so the bottom edge stays at y() + h(). With a font
  // height of 16 and descent of 4, top moves by 6 and the height shrinks by 6.
  int height = h() - (top - y());
  if (state.border == B_FANCY_BORDER) {
    drawing::EtchedFrame(x(), top, w(), height);
  } else if (state.border == B_PLAIN_BORDER) {
    drawing::Frame(x(), top, w(), height, look::kShadow);
  }
  if (!hasLabel) return;
  look::Use(face);
  int textWidth = static_cast<int>(fl_width(state.label.c_str()));
  drawing::Fill(x() + indent - gap, y(), textWidth + 2 * gap, fl_height(), Background());
  drawing::Text(state.label.c_str(), x() + indent, y() + fl_height() - fl_descent(),
                state.enabled ? look::kText : look::kDisabledText);
}

// Returning 0 tells FLTK the event was not used, so it can be offered elsewhere.
int BoxWidget::handle(int) { return 0; }
