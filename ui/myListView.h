// The list view of both attribute lists: any number of items can be
// selected, and no drag ever starts from it.
#pragma once

#include "platform/interface/BListView.h"

class myListView : public BListView {
 public:
  myListView(BRect frame, const char* name);
  ~myListView() override;

  bool InitiateDrag(BPoint point, int32 index, bool wasSelected) override;
};
