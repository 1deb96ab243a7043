// StatusBarWidget: a status bar's text on the upper part of its frame and,
// below it, a sunken bar filled from the left as far as the value goes.
// Takes no input.
#pragma once

#include <FL/Fl_Widget.H>

#include "platform/interface/fltk/ViewWidget.h"

class StatusBarWidget : public Fl_Widget, public ViewWidget {
 public:
  StatusBarWidget(InputSink* sink, const ViewState& state);
  Fl_Widget* AsWidget() override { return this; }

 protected:
  void draw() override;
  int handle(int event) override;
};
