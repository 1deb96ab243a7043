/*
 * Joins a view to an invoker: input arrives in ApplyInput, a click goes on to the Clicked() hook
 * of the subclass, and setters report through Changed().
 */
#include "platform/interface/BControl.h"

#include "platform/interface/BWindow.h"

BControl::BControl(BRect frame, const char* name, const char* label, BMessage* message,
                   uint32 resizingMode, uint32 flags)
    : BView(frame, name, resizingMode, flags),
      BInvoker(message),
      fLabel(label != nullptr ? label : "") {}

BControl::~BControl() = default;

void BControl::SetLabel(const char* label) {
  fLabel = label != nullptr ? label : "";
  Changed();
}

void BControl::SetValue(int32 value) {
  // Setting the value it already has ends here, so Changed() isn't called for nothing.
  if (value == fValue) return;
  fValue = value;
  Changed();
}

void BControl::SetEnabled(bool enabled) {
  if (enabled == fEnabled) return;
  fEnabled = enabled;
  Changed();
}

// Looked up at each call, so the target follows the window the control is in now.
BMessenger BControl::DefaultTarget() const {
  return Window() != nullptr ? BMessenger(Window()) : BMessenger();
}

void BControl::FillState(ViewState* state) const {
  state->label = fLabel;
  state->value = fValue;
  state->enabled = fEnabled;
}

void BControl::ApplyInput(UserAction action, const BMessage& input) {
  // Drops other actions too, not just clicks, before BView can see them.
  if (!fEnabled) return;
  if (action == UserAction::kClick) {
    Clicked();
    return;
  }
  BView::ApplyInput(action, input);
}

bool BControl::AcceptsFocus() const { return fEnabled && BView::AcceptsFocus(); }

void BControl::Clicked() {}
