// MarkWidget: a check box or a radio button, its mark at the left and its
// label to the right. A click, or Space while it holds the focus, reports a
// click (UserInput::Click); the model flips or sets the value and the widget
// shows the value the model sends back.
#pragma once

#include <FL/Fl_Widget.H>

#include "platform/interface/fltk/ViewWidget.h"

class MarkWidget : public Fl_Widget, public ViewWidget {
 public:
  MarkWidget(InputSink* sink, const ViewState& state);
  Fl_Widget* AsWidget() override { return this; }

 protected:
  void draw() override;
  int handle(int event) override;

 private:
  void DrawCheck(int mx, int my, bool on);
  void DrawRadio(int mx, int my, bool on);

  bool fPressed = false;
};
