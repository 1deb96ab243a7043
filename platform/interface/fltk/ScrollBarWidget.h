// ScrollBarWidget: a scroll bar that scrolls the list it targets.
//
// Its range comes from the target's content (the list knows its rows'
// height, the model does not): it runs from 0 to the content's height less
// the visible height, and is empty when everything fits. Without a target
// it shows the model's range and does nothing. Never takes the focus.
#pragma once

#include <FL/Fl_Scrollbar.H>

#include "platform/interface/fltk/ViewWidget.h"

class ListWidget;

class ScrollBarWidget : public Fl_Scrollbar, public ViewWidget {
 public:
  ScrollBarWidget(InputSink* sink, const ViewState& state);
  Fl_Widget* AsWidget() override { return this; }

  // Aims the bar at list (nullptr: none) and follows its scrolling.
  void SetTarget(ListWidget* list);
  // Takes the target's offset and content height.
  void Follow();

 protected:
  void Mirror() override;

 private:
  static void Moved(Fl_Widget* widget, void* self);

  ListWidget* fTarget = nullptr;
};
