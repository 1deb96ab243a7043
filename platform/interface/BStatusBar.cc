/*
 * Adds a clamped value and its maximum to the text line.
 */
#include "platform/interface/BStatusBar.h"

#include <algorithm>

BStatusBar::BStatusBar(BRect frame, const char* name, const char* text, uint32 resizingMode,
                       uint32 flags)
    : BStringView(frame, name, text, resizingMode, flags) {}

BStatusBar::~BStatusBar() = default;

void BStatusBar::SetMaxValue(float max) {
  fMax = max;
  // SetMaxValue(50) pulls a value of 80 down to 50. The inner max keeps the upper bound from
  // falling below 0, which std::clamp requires.
  fValue = std::clamp(fValue, 0.0f, std::max(fMax, 0.0f));
  Changed();
}

void BStatusBar::SetTo(float value, const char* text) {
  fValue = std::clamp(value, 0.0f, std::max(fMax, 0.0f));
  if (text != nullptr) {
    SetText(text);  // tells the window itself
  } else {
    Changed();
  }
}

ViewKind BStatusBar::Kind() const { return ViewKind::kStatusBar; }

void BStatusBar::FillState(ViewState* state) const {
  BStringView::FillState(state);
  // rangeMin carries the current value here, not a lower bound.
  state->rangeMin = fValue;
  state->rangeMax = fMax;
}
