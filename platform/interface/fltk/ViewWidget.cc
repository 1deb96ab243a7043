/*
 * Holds the state that widgets showing a model's view have in common. Apply stores a new state
 * before it calls Mirror, so an override reads the new values through State(), and asks for the
 * repaint last.
 */
#include "platform/interface/fltk/ViewWidget.h"

#include <FL/Fl_Window.H>
#include <FL/fl_draw.H>

#include "platform/interface/UserInput.h"
#include "platform/interface/fltk/Look.h"

ViewWidget::ViewWidget(InputSink* sink, const ViewState& state) : fSink(sink), fState(state) {
  fClip = FrameOf(state);
}

void ViewWidget::Apply(const ViewState& state) {
  fState = state;
  Fl_Widget* widget = AsWidget();
  if (state.enabled) {
    widget->activate();
  } else {
    widget->deactivate();
  }
  Mirror();
  Invalidate();
}

void ViewWidget::Invalidate() {
  Fl_Widget* widget = AsWidget();
  Fl_Window* window = widget->window();
  if (window == nullptr) return;
  // A little beyond the frame: text centred on a low frame reaches past it.
  const int overhang = look::Px(4);
  // The window is damaged, not the widget, so that whatever lies under the overhang is repainted
  // too.
  window->damage(FL_DAMAGE_ALL, widget->x() - overhang, widget->y() - overhang,
                 widget->w() + 2 * overhang, widget->h() + 2 * overhang);
}

ClipRect ViewWidget::FrameOf(const ViewState& state) {
  // Each edge is scaled on its own, so views that share an edge still do.
  const BRect& f = state.windowFrame;
  int left = look::Px(f.left);
  int top = look::Px(f.top);
  int right = look::Px(f.right);
  int bottom = look::Px(f.bottom);
  // Edges in the wrong order give a size of 0, not a negative one.
  return ClipRect{left, top, right > left ? right - left : 0, bottom > top ? bottom - top : 0};
}

look::Face ViewWidget::LabelFace() const {
  return fLabelFace ? *fLabelFace : look::FaceFor(fState.font);
}

void ViewWidget::ReportFocus() {
  // A focus change made while the sink is applying is not sent back as the user's.
  if (fSink->Applying()) return;
  fSink->Send(UserInput::Focus(fState.id));
}

bool ViewWidget::HandleFocusOrHover(int event) {
  switch (event) {
    case FL_FOCUS:
    case FL_UNFOCUS:
      Invalidate();
      if (event == FL_FOCUS) ReportFocus();
      return true;
    case FL_ENTER:
    case FL_LEAVE:
      // FLTK sends FL_LEAVE only to a widget that accepted FL_ENTER.
      return true;
    default:
      return false;
  }
}

// FLTK's clips form a stack, so each push needs its pop; as a local object this also covers early
// returns from draw.
ClipScope::ClipScope(const ViewWidget& view) {
  const ClipRect& c = view.Clip();
  fl_push_clip(c.x, c.y, c.w, c.h);
}

ClipScope::~ClipScope() { fl_pop_clip(); }
