// ButtonWidget: a push button. A click inside it, or Space or Enter while it
// holds the keyboard focus, reports a click (UserInput::Click); the model
// decides what the press does. A click does not move the focus. The default
// button of a dialog wears a heavier frame.
#pragma once

#include <FL/Fl_Widget.H>

#include "platform/interface/fltk/ViewWidget.h"

class ButtonWidget : public Fl_Widget, public ViewWidget {
 public:
  ButtonWidget(InputSink* sink, const ViewState& state);
  Fl_Widget* AsWidget() override { return this; }
  void SetDefault(bool isDefault);
  bool IsDefault() const { return fDefault; }

 protected:
  void draw() override;
  int handle(int event) override;

 private:
  void Press();

  bool fPressed = false;
  bool fDefault = false;
};
