// BButton: a push button; a click sends its message.
#pragma once

#include "platform/interface/BControl.h"

class BButton : public BControl {
 public:
  BButton(BRect frame, const char* name, const char* label, BMessage* message,
          uint32 resizingMode = B_FOLLOW_LEFT | B_FOLLOW_TOP,
          uint32 flags = B_WILL_DRAW | B_NAVIGABLE);
  ~BButton() override;

 protected:
  ViewKind Kind() const override;
  void Clicked() override;
};
