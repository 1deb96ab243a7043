// BTextControl: a label and a one-line text field.
//
// The divider is where, in the control's own coordinates, the label ends
// and the field begins. The control sends its message when the user commits
// an edit: Enter in the field, or leaving the field (the focus moves on)
// after changing its text. Leaving it unchanged sends nothing. SetText
// replaces the text without sending anything.
#pragma once

#include <string>

#include "platform/interface/BControl.h"

class BTextControl : public BControl {
 public:
  BTextControl(BRect frame, const char* name, const char* label, const char* text,
               BMessage* message, uint32 resizingMode = B_FOLLOW_LEFT | B_FOLLOW_TOP,
               uint32 flags = B_WILL_DRAW | B_NAVIGABLE);
  ~BTextControl() override;

  virtual void SetText(const char* text);
  const char* Text() const { return fText.c_str(); }

  virtual void SetDivider(float divider);
  float Divider() const { return fDivider; }

 protected:
  ViewKind Kind() const override;
  void FillState(ViewState* state) const override;
  void ApplyInput(UserAction action, const BMessage& input) override;
  void FocusChanged(bool focused) override;

 private:
  void Commit();

  std::string fText;
  uint64 fTextSerial = 1;
  float fDivider = 0;
  bool fEdited = false;  // changed by the user since the last commit
};
