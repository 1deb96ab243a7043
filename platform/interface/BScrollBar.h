// BScrollBar: a bar that scrolls its target view. The display moves the
// target's contents; the model keeps the target, the range and the
// orientation. B_V_SCROLL_BAR_WIDTH is the usual width of a vertical bar.
#pragma once

#include "platform/interface/BView.h"

constexpr float B_V_SCROLL_BAR_WIDTH = 14.0f;
constexpr float B_H_SCROLL_BAR_HEIGHT = 14.0f;

class BScrollBar : public BView {
 public:
  BScrollBar(BRect frame, const char* name, BView* target, float min, float max,
             orientation direction);
  ~BScrollBar() override;

  // The target must be a view of the same window; null for none.
  void SetTarget(BView* target);
  BView* Target() const { return fTarget; }
  void SetRange(float min, float max);
  void GetRange(float* min, float* max) const;
  orientation Orientation() const { return fOrientation; }

 protected:
  ViewKind Kind() const override;
  void FillState(ViewState* state) const override;

 private:
  BView* fTarget;
  float fMin;
  float fMax;
  orientation fOrientation;
};
