#include "platform/interface/fltk/StringViewWidget.h"

#include <FL/fl_draw.H>

#include "platform/interface/fltk/Drawing.h"

StringViewWidget::StringViewWidget(InputSink* sink, const ViewState& state)
    : Fl_Widget(FrameOf(state).x, FrameOf(state).y, FrameOf(state).w, FrameOf(state).h),
      ViewWidget(sink, state) {}

void StringViewWidget::draw() {
  // A line of text is taller than some frames it is given; it is centred on
  // the frame and drawn whole rather than cut to the frame's height.
  ClipScope clip(*this);
  const ViewState& state = State();
  look::Use(LabelFace());
  int baseline = drawing::CentredBaseline(y(), h());
  drawing::Text(state.label.c_str(), x(), baseline,
                state.enabled ? look::kText : look::kDisabledText);
}

int StringViewWidget::handle(int) { return 0; }
