// BRadioButton: one choice of a group. The radio buttons that share a parent
// form the group: turning one on (by the user or by SetValue) turns the
// others off. Every click sends the message, also on a button already on.
#pragma once

#include "platform/interface/BControl.h"

class BRadioButton : public BControl {
 public:
  BRadioButton(BRect frame, const char* name, const char* label, BMessage* message,
               uint32 resizingMode = B_FOLLOW_LEFT | B_FOLLOW_TOP,
               uint32 flags = B_WILL_DRAW | B_NAVIGABLE);
  ~BRadioButton() override;

  void SetValue(int32 value) override;

 protected:
  ViewKind Kind() const override;
  void Clicked() override;
};
