/*
 * Holds what the display needs to draw and work the bar; each setter stores its values and then
 * calls Changed().
 */
#include "platform/interface/BScrollBar.h"

BScrollBar::BScrollBar(BRect frame, const char* name, BView* target, float min, float max,
                       orientation direction)
    : BView(frame, name, B_FOLLOW_LEFT | B_FOLLOW_TOP, B_WILL_DRAW),
      fTarget(target),
      fMin(min),
      fMax(max),
      fOrientation(direction) {}

BScrollBar::~BScrollBar() = default;

void BScrollBar::SetTarget(BView* target) {
  fTarget = target;
  Changed();
}

void BScrollBar::SetRange(float min, float max) {
  fMin = min;
  fMax = max;
  Changed();
}

void BScrollBar::GetRange(float* min, float* max) const {
  if (min != nullptr) *min = fMin;
  if (max != nullptr) *max = fMax;
}

ViewKind BScrollBar::Kind() const { return ViewKind::kScrollBar; }

void BScrollBar::FillState(ViewState* state) const {
  // The target travels as its display id, 0 for none. It is read at every snapshot, so it must
  // stay alive until SetTarget replaces it.
  state->scrollTarget = fTarget != nullptr ? fTarget->DisplayId() : 0;
  state->rangeMin = fMin;
  state->rangeMax = fMax;
  state->barOrientation = fOrientation;
}
