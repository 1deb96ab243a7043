/*
 * Draws a check box or radio button with its label and reports clicks on it. The mark follows
 * State().value: a click or the space bar sends UserInput::Click and changes nothing here, so the
 * picture turns over only when the model's new state arrives. Sizes are worked out from units at
 * each draw, so they follow the current scale.
 */
#include "platform/interface/fltk/MarkWidget.h"

#include <FL/Fl.H>
#include <FL/fl_draw.H>

#include "platform/interface/UserInput.h"
#include "platform/interface/fltk/Drawing.h"
#include "platform/interface/fltk/LabelFit.h"

namespace {
constexpr int kMarkSize = 12;

// Arcs one unit wide: FLTK's thin default below two pixels, a wider pen above.
class ArcPen {
 public:
  ArcPen() : fWidth(look::LineWidth()) {
    if (fWidth > 1) fl_line_style(FL_SOLID, fWidth);
  }
  // FLTK's line style is global and would carry over into whatever is drawn next, so the pen puts
  // the default back when its scope ends.
  ~ArcPen() {
    if (fWidth > 1) fl_line_style(0);
  }
  ArcPen(const ArcPen&) = delete;
  ArcPen& operator=(const ArcPen&) = delete;

 private:
  int fWidth;
};

}  // namespace

MarkWidget::MarkWidget(InputSink* sink, const ViewState& state)
    : Fl_Widget(FrameOf(state).x, FrameOf(state).y, FrameOf(state).w, FrameOf(state).h),
      ViewWidget(sink, state) {}

void MarkWidget::DrawCheck(int mx, int my, bool on) {
  const int size = look::Px(kMarkSize);
  const int t = look::LineWidth();
  drawing::Fill(mx, my, size, size, State().enabled ? look::kDocument : look::kPanel);
  drawing::Bevel(mx, my, size, size, true);
  drawing::Frame(mx + t, my + t, size - 2 * t, size - 2 * t, look::kDarkShadow);
  if (!on) return;
  fl_color(look::ToFlColor(State().enabled ? look::kText : look::kDisabledText));
  fl_line_style(FL_SOLID, look::Px(2));
  // Each point is scaled from the mark's corner: (3,6), (5,8), (9,3) at scale 1 become (6,12),
  // (10,16), (18,6) at scale 2.
  fl_line(mx + look::Px(3), my + look::Px(6), mx + look::Px(5), my + look::Px(8),
          mx + look::Px(9), my + look::Px(3));
  fl_line_style(0);
}

void MarkWidget::DrawRadio(int mx, int my, bool on) {
  const int size = look::Px(kMarkSize);
  const int t = look::LineWidth();
  fl_color(look::ToFlColor(State().enabled ? look::kDocument : look::kPanel));
  fl_pie(mx, my, size, size, 0, 360);
  {
    ArcPen pen;
    fl_color(look::ToFlColor(look::kShadow));
    // FLTK counts angles counter-clockwise from three o'clock, so 45 to 225 is the upper left
    // half, in shadow, and 225 to 405 the lower right, in light. Together they make the circle
    // look sunken.
    fl_arc(mx, my, size, size, 45, 225);
    fl_color(look::ToFlColor(look::kShine));
    fl_arc(mx, my, size, size, 225, 405);
    fl_color(look::ToFlColor(look::kDarkShadow));
    fl_arc(mx + t, my + t, size - 2 * t, size - 2 * t, 0, 360);
  }
  if (!on) return;
  fl_color(look::ToFlColor(State().enabled ? look::kText : look::kDisabledText));
  // At scale 1 this leaves a dot 6 pixels across in the mark of 12.
  const int inset = look::Px(3);
  fl_pie(mx + inset, my + inset, size - 2 * inset, size - 2 * inset, 0, 360);
}

void MarkWidget::draw() {
  ClipScope clip(*this);
  const ViewState& state = State();
  const int labelOffset = look::Px(label_fit::kMarkLabelOffset);
  int mx = x() + look::LineWidth();
  // Centres the mark in the frame's height: 20 pixels at scale 1 leave 4 above it.
  int my = y() + (h() - look::Px(kMarkSize)) / 2;
  // Any value other than B_CONTROL_OFF is drawn as on.
  bool on = state.value != B_CONTROL_OFF;
  if (state.kind == ViewKind::kRadioButton) {
    DrawRadio(mx, my, on);
  } else {
    DrawCheck(mx, my, on);
  }
  int textX = x() + labelOffset;
  // Must come before fl_width, which measures in the current face.
  look::Use(LabelFace());
  int textWidth = static_cast<int>(fl_width(state.label.c_str()));
  int baseline = drawing::CentredBaseline(y(), h());
  drawing::Text(state.label.c_str(), textX, baseline,
                state.enabled ? look::kText : look::kDisabledText);
  if (Fl::focus() == this && state.enabled) drawing::FocusMark(textX, baseline, textWidth);
}

int MarkWidget::handle(int event) {
  switch (event) {
    case FL_PUSH:
      if (Fl::event_button() != FL_LEFT_MOUSE) return 0;
      fPressed = true;
      return 1;
    case FL_DRAG:
      return 1;
    case FL_RELEASE:
      if (fPressed) {
        fPressed = false;
        // Letting go outside the widget cancels the click, as fPressed is already cleared.
        if (Fl::event_inside(this)) Sink()->Send(UserInput::Click(Id()));
      }
      return 1;
    case FL_KEYBOARD:
      if (Fl::event_key() == ' ') {
        Sink()->Send(UserInput::Click(Id()));
        return 1;
      }
      return 0;
    default:
      return HandleFocusOrHover(event) ? 1 : 0;
  }
}
