/*
 * Stores its own value first, then walks the parent's children and switches the other radio
 * buttons off; any value but B_CONTROL_OFF counts as on.
 */
#include "platform/interface/BRadioButton.h"

BRadioButton::BRadioButton(BRect frame, const char* name, const char* label,
                           BMessage* message, uint32 resizingMode, uint32 flags)
    : BControl(frame, name, label, message, resizingMode, flags) {}

BRadioButton::~BRadioButton() = default;

void BRadioButton::SetValue(int32 value) {
  const int32 newValue = value != B_CONTROL_OFF ? B_CONTROL_ON : B_CONTROL_OFF;
  BControl::SetValue(newValue);
  if (newValue == B_CONTROL_OFF || Parent() == nullptr) return;
  for (int32 i = 0; i < Parent()->CountChildren(); ++i) {
    auto* sibling = dynamic_cast<BRadioButton*>(Parent()->ChildAt(i));
    // The qualified call skips the override: switching a button off never has to spread further.
    if (sibling != nullptr && sibling != this) sibling->BControl::SetValue(B_CONTROL_OFF);
  }
}

ViewKind BRadioButton::Kind() const { return ViewKind::kRadioButton; }

void BRadioButton::Clicked() {
  SetValue(B_CONTROL_ON);
  Invoke();
}
