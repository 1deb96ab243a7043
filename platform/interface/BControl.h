// BControl: a view the user operates, with a label, a value and a message.
//
// The control takes over the message it is given (BInvoker) and sends a
// copy to its target, by default its window, when the user operates it. A
// disabled control ignores the user entirely. Same thread rules as BView.
#pragma once

#include <string>

#include "platform/interface/BInvoker.h"
#include "platform/interface/BView.h"

class BControl : public BView, public BInvoker {
 public:
  BControl(BRect frame, const char* name, const char* label, BMessage* message,
           uint32 resizingMode, uint32 flags);
  ~BControl() override;

  virtual void SetLabel(const char* label);
  const char* Label() const { return fLabel.c_str(); }

  virtual void SetValue(int32 value);
  int32 Value() const { return fValue; }

  virtual void SetEnabled(bool enabled);
  bool IsEnabled() const { return fEnabled; }

 protected:
  BMessenger DefaultTarget() const override;
  void FillState(ViewState* state) const override;
  void ApplyInput(UserAction action, const BMessage& input) override;
  bool AcceptsFocus() const override;
  // The user clicked the control (or pressed Space or Enter on it); only
  // called while it is enabled. The base does nothing.
  virtual void Clicked();

 private:
  std::string fLabel;
  int32 fValue = B_CONTROL_OFF;
  bool fEnabled = true;
};
