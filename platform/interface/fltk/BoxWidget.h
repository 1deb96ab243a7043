// BoxWidget: a box with a plain, etched ("fancy") or no border and its
// label set into the top edge of the border. Takes no input.
#pragma once

#include <FL/Fl_Widget.H>

#include "platform/interface/fltk/ViewWidget.h"

class BoxWidget : public Fl_Widget, public ViewWidget {
 public:
  BoxWidget(InputSink* sink, const ViewState& state);
  Fl_Widget* AsWidget() override { return this; }

 protected:
  void draw() override;
  int handle(int event) override;
};
