#include "platform/interface/fltk/MarkWidget.h"

#include <FL/Fl.H>
#include <FL/fl_draw.H>

#include "platform/interface/UserInput.h"
#include "platform/interface/fltk/Drawing.h"

namespace {
constexpr int kMarkSize = 12;
constexpr int kLabelOffset = kMarkSize + 6;  // from the left edge to the label
}  // namespace

MarkWidget::MarkWidget(InputSink* sink, const ViewState& state)
    : Fl_Widget(FrameOf(state).x, FrameOf(state).y, FrameOf(state).w, FrameOf(state).h),
      ViewWidget(sink, state) {}

void MarkWidget::DrawCheck(int mx, int my, bool on) {
  drawing::Fill(mx, my, kMarkSize, kMarkSize, State().enabled ? look::kDocument : look::kPanel);
  drawing::Bevel(mx, my, kMarkSize, kMarkSize, true);
  drawing::Frame(mx + 1, my + 1, kMarkSize - 2, kMarkSize - 2, look::kDarkShadow);
  if (!on) return;
  fl_color(look::ToFlColor(State().enabled ? look::kText : look::kDisabledText));
  fl_line_style(FL_SOLID, 2);
  fl_line(mx + 3, my + 6, mx + 5, my + 8, mx + 9, my + 3);
  fl_line_style(0);
}

void MarkWidget::DrawRadio(int mx, int my, bool on) {
  fl_color(look::ToFlColor(State().enabled ? look::kDocument : look::kPanel));
  fl_pie(mx, my, kMarkSize, kMarkSize, 0, 360);
  fl_color(look::ToFlColor(look::kShadow));
  fl_arc(mx, my, kMarkSize, kMarkSize, 45, 225);
  fl_color(look::ToFlColor(look::kShine));
  fl_arc(mx, my, kMarkSize, kMarkSize, 225, 405);
  fl_color(look::ToFlColor(look::kDarkShadow));
  fl_arc(mx + 1, my + 1, kMarkSize - 2, kMarkSize - 2, 0, 360);
  if (!on) return;
  fl_color(look::ToFlColor(State().enabled ? look::kText : look::kDisabledText));
  fl_pie(mx + 3, my + 3, kMarkSize - 6, kMarkSize - 6, 0, 360);
}

void MarkWidget::draw() {
  ClipScope clip(*this);
  const ViewState& state = State();
  int mx = x() + 1;
  int my = y() + (h() - kMarkSize) / 2;
  bool on = state.value != B_CONTROL_OFF;
  if (state.kind == ViewKind::kRadioButton) {
    DrawRadio(mx, my, on);
  } else {
    DrawCheck(mx, my, on);
  }
  int textX = x() + kLabelOffset;
  look::FitText(state.font, state.label.c_str(), w() - kLabelOffset);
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
        if (Fl::event_inside(this)) Sink()->Send(UserInput::Click(Id()));
      }
      return 1;
    case FL_FOCUS:
    case FL_UNFOCUS:
      Invalidate();
      if (event == FL_FOCUS) ReportFocus();
      return 1;
    case FL_KEYBOARD:
      if (Fl::event_key() == ' ') {
        Sink()->Send(UserInput::Click(Id()));
        return 1;
      }
      return 0;
    case FL_ENTER:
    case FL_LEAVE:
      return 1;
    default:
      return 0;
  }
}
