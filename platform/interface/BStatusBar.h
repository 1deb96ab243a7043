// BStatusBar: a line of text (BStringView's) with, below it, a bar that
// fills as work gets done.
//
// The bar shows CurrentValue() of MaxValue() from the left, never past the
// end; the text says in words how far the work is. The user cannot change
// it. Same thread rules as BView.
#pragma once

#include "platform/interface/BStringView.h"

class BStatusBar : public BStringView {
 public:
  BStatusBar(BRect frame, const char* name, const char* text = nullptr,
             uint32 resizingMode = B_FOLLOW_LEFT | B_FOLLOW_TOP, uint32 flags = B_WILL_DRAW);
  ~BStatusBar() override;

  // The value that fills the bar; a maximum of zero or less leaves it empty.
  void SetMaxValue(float max);
  float MaxValue() const { return fMax; }
  // The filled part, kept between 0 and the maximum, and the text (null
  // keeps the text as it is).
  void SetTo(float value, const char* text = nullptr);
  float CurrentValue() const { return fValue; }

 protected:
  ViewKind Kind() const override;
  void FillState(ViewState* state) const override;

 private:
  float fValue = 0;
  float fMax = 100;
};
