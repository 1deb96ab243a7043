// PlainViewWidget: a bare view; it paints its view colour when it has one
// and takes no input.
#pragma once

#include <FL/Fl_Widget.H>

#include "platform/interface/fltk/ViewWidget.h"

class PlainViewWidget : public Fl_Widget, public ViewWidget {
 public:
  PlainViewWidget(InputSink* sink, const ViewState& state);
  Fl_Widget* AsWidget() override { return this; }

 protected:
  void draw() override;
  int handle(int event) override;
};
