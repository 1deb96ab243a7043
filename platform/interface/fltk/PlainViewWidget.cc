/*
 * Paints a rectangle in the view's colour, or nothing when it has none, and refuses each event so
 * that FLTK can offer it elsewhere.
 */
#include "platform/interface/fltk/PlainViewWidget.h"

#include "platform/interface/fltk/Drawing.h"

PlainViewWidget::PlainViewWidget(InputSink* sink, const ViewState& state)
    : Fl_Widget(FrameOf(state).x, FrameOf(state).y, FrameOf(state).w, FrameOf(state).h),
      ViewWidget(sink, state) {}

void PlainViewWidget::draw() {
  if (!State().hasViewColor) return;
  ClipScope clip(*this);
  drawing::Fill(x(), y(), w(), h(), State().viewColor);
}

int PlainViewWidget::handle(int) { return 0; }
