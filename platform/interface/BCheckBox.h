// BCheckBox: an on/off box; a click flips the value and sends the message.
#pragma once

#include "platform/interface/BControl.h"

class BCheckBox : public BControl {
 public:
  BCheckBox(BRect frame, const char* name, const char* label, BMessage* message,
            uint32 resizingMode = B_FOLLOW_LEFT | B_FOLLOW_TOP,
            uint32 flags = B_WILL_DRAW | B_NAVIGABLE);
  ~BCheckBox() override;

 protected:
  ViewKind Kind() const override;
  void Clicked() override;
};
