/*
 * Keeps one text that both the program, through SetText, and the user, through ApplyInput, can
 * replace. Typing sets fEdited, which FocusChanged reads to decide whether leaving the field must
 * commit. Commit and SetText clear it, so leaving after Enter does not send the message twice.
 */
#include "platform/interface/BTextControl.h"

BTextControl::BTextControl(BRect frame, const char* name, const char* label, const char* text,
                           BMessage* message, uint32 resizingMode, uint32 flags)
    : BControl(frame, name, label, message, resizingMode, flags),
      fText(text != nullptr ? text : "") {}

BTextControl::~BTextControl() = default;

void BTextControl::SetText(const char* text) {
  fText = text != nullptr ? text : "";
  fEdited = false;
  // User edits leave the serial alone, so a new number in the snapshot means the program set the
  // text, even to an equal one.
  ++fTextSerial;
  Changed();
}

void BTextControl::SetDivider(float divider) {
  fDivider = divider;
  Changed();
}

ViewKind BTextControl::Kind() const { return ViewKind::kTextControl; }

void BTextControl::FillState(ViewState* state) const {
  BControl::FillState(state);
  state->text = fText;
  state->textSerial = fTextSerial;
  state->divider = fDivider;
}

void BTextControl::ApplyInput(UserAction action, const BMessage& input) {
  if (!IsEnabled()) return;
  const char* text = nullptr;
  switch (action) {
    case UserAction::kTextChanged:
      if (input.FindString("text", &text) != B_OK) return;
      if (fText != text) {
        fText = text;
        fEdited = true;
        Changed();
      }
      return;
    case UserAction::kCommitText:
      if (input.FindString("text", &text) == B_OK && fText != text) {
        fText = text;
        Changed();
      }
      // Enter commits even when the text is missing or unchanged.
      Commit();
      return;
    default:
      BControl::ApplyInput(action, input);
  }
}

void BTextControl::FocusChanged(bool focused) {
  BControl::FocusChanged(focused);
  if (!focused && fEdited && IsEnabled()) Commit();
}

void BTextControl::Commit() {
  fEdited = false;
  Invoke();
}
