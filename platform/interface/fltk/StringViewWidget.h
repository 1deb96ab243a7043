// StringViewWidget: one line of text, left-aligned and vertically centred
// on its frame. Takes no input.
#pragma once

#include <FL/Fl_Widget.H>

#include "platform/interface/fltk/ViewWidget.h"

class StringViewWidget : public Fl_Widget, public ViewWidget {
 public:
  StringViewWidget(InputSink* sink, const ViewState& state);
  Fl_Widget* AsWidget() override { return this; }

 protected:
  void draw() override;
  int handle(int event) override;
};
