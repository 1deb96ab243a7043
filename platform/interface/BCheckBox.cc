/*
 * Flips its value on a click, then sends its message.
 */
#include "platform/interface/BCheckBox.h"

BCheckBox::BCheckBox(BRect frame, const char* name, const char* label, BMessage* message,
                     uint32 resizingMode, uint32 flags)
    : BControl(frame, name, label, message, resizingMode, flags) {}

BCheckBox::~BCheckBox() = default;

ViewKind BCheckBox::Kind() const { return ViewKind::kCheckBox; }

void BCheckBox::Clicked() {
  // A value other than B_CONTROL_OFF, even one that isn't B_CONTROL_ON, flips to off.
  SetValue(Value() == B_CONTROL_OFF ? B_CONTROL_ON : B_CONTROL_OFF);
  Invoke();
}
