/*
 * Draws a push button and turns mouse and key input into click reports to its sink. handle()
 * tracks the mouse in fPressed, which draw() shows as a sunken face, and both the mouse and the
 * keyboard path end in Press(). Events it does not treat itself go to HandleFocusOrHover().
 */
#include "platform/interface/fltk/ButtonWidget.h"

#include <FL/Fl.H>
#include <FL/fl_draw.H>

#include "platform/interface/UserInput.h"
#include "platform/interface/fltk/Drawing.h"

ButtonWidget::ButtonWidget(InputSink* sink, const ViewState& state)
    : Fl_Widget(FrameOf(state).x, FrameOf(state).y, FrameOf(state).w, FrameOf(state).h),
      ViewWidget(sink, state) {}

void ButtonWidget::SetDefault(bool isDefault) {
  fDefault = isDefault;
  Invalidate();
}

void ButtonWidget::draw() {
  ClipScope clip(*this);
  const ViewState& state = State();
  const int t = look::LineWidth();
  int bx = x(), by = y(), bw = w(), bh = h();
  // The default frame uses up one line width on each side and the rest is drawn inside it: at t =
  // 1 a 75 by 24 button continues as 73 by 22. The widget's own size stays the same.
  if (fDefault) {
    drawing::Frame(bx, by, bw, bh, look::kDarkShadow);
    bx += t;
    by += t;
    bw -= 2 * t;
    bh -= 2 * t;
  }
  bool sunken = fPressed && state.enabled;
  drawing::Fill(bx + t, by + t, bw - 2 * t, bh - 2 * t,
                sunken ? look::kButtonPressed : look::kButtonFace);
  // A dark outline with its corners left out, so the corners look round.
  rgb_color outline = state.enabled ? look::kDarkShadow : look::kShadow;
  // Both ends stop one line width short. For bw = 75 and t = 1 the run covers columns 1 to 73,
  // leaving the corner pixels 0 and 74 unpainted.
  drawing::HorizontalLine(bx + t, bx + bw - 1 - t, by, outline);
  drawing::HorizontalLine(bx + t, bx + bw - 1 - t, by + bh - t, outline);
  drawing::VerticalLine(bx, by + t, by + bh - 1 - t, outline);
  drawing::VerticalLine(bx + bw - t, by + t, by + bh - 1 - t, outline);
  drawing::Bevel(bx + t, by + t, bw - 2 * t, bh - 2 * t, sunken);

  look::Use(LabelFace());
  int textWidth = static_cast<int>(fl_width(state.label.c_str()));
  int textX = bx + (bw - textWidth) / 2;
  int baseline = drawing::CentredBaseline(by, bh);
  drawing::Text(state.label.c_str(), textX, baseline,
                state.enabled ? look::kText : look::kDisabledText);
  if (Fl::focus() == this && state.enabled) drawing::FocusMark(textX, baseline, textWidth);
}

void ButtonWidget::Press() { Sink()->Send(UserInput::Click(Id())); }

int ButtonWidget::handle(int event) {
  switch (event) {
    case FL_PUSH:
      if (Fl::event_button() != FL_LEFT_MOUSE) return 0;
      // Has no effect on a button whose visible focus was cleared, as an alert's buttons are.
      if (Fl::focus() != this) take_focus();  // a field left for the button commits its edit
      fPressed = true;
      Invalidate();
      // Accepting the push makes FLTK send the following drags and the release here, even when the
      // pointer has left the button.
      return 1;
    case FL_DRAG: {
      bool inside = Fl::event_inside(this) != 0;
      // Redraws only when the pointer crosses the edge, not at each movement. Dragging back inside
      // presses the button again.
      if (inside != fPressed) {
        fPressed = inside;
        Invalidate();
      }
      return 1;
    }
    case FL_RELEASE:
      // A release after dragging out finds fPressed false and reports nothing. The position is
      // tested again because the pointer may have left without a drag event in between.
      if (fPressed) {
        fPressed = false;
        Invalidate();
        if (Fl::event_inside(this)) Press();
      }
      return 1;
    case FL_KEYBOARD: {
      int key = Fl::event_key();
      if (key == ' ' || key == FL_Enter || key == FL_KP_Enter) {
        Press();
        return 1;
      }
      return 0;
    }
    default:
      return HandleFocusOrHover(event) ? 1 : 0;
  }
}
