// BRect: a rectangle given by its left, top, right and bottom coordinates.
//
// Width() is right minus left and Height() bottom minus top, so
// BRect(100, 40, 550, 600) measures 450 by 560. A plain value.
#pragma once

#include "platform/interface/BPoint.h"

class BRect {
 public:
  constexpr BRect() = default;
  constexpr BRect(float l, float t, float r, float b) : left(l), top(t), right(r), bottom(b) {}
  constexpr BRect(BPoint leftTop, BPoint rightBottom)
      : left(leftTop.x), top(leftTop.y), right(rightBottom.x), bottom(rightBottom.y) {}

  constexpr float Width() const { return right - left; }
  constexpr float Height() const { return bottom - top; }
  constexpr BPoint LeftTop() const { return {left, top}; }
  constexpr BPoint RightBottom() const { return {right, bottom}; }
  // False for a rectangle whose right is left of its left or whose bottom is
  // above its top.
  constexpr bool IsValid() const { return left <= right && top <= bottom; }
  constexpr bool Contains(BPoint p) const {
    return p.x >= left && p.x <= right && p.y >= top && p.y <= bottom;
  }
  constexpr BRect OffsetByCopy(float dx, float dy) const {
    return {left + dx, top + dy, right + dx, bottom + dy};
  }
  constexpr BRect OffsetToCopy(float x, float y) const {
    return {x, y, x + Width(), y + Height()};
  }

  constexpr bool operator==(const BRect& o) const {
    return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
  }
  constexpr bool operator!=(const BRect& o) const { return !(*this == o); }

  float left = 0;
  float top = 0;
  float right = -1;
  float bottom = -1;
};
