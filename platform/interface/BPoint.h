// BPoint: a point in a view's or the screen's coordinates. A plain value.
#pragma once

class BPoint {
 public:
  constexpr BPoint() = default;
  constexpr BPoint(float px, float py) : x(px), y(py) {}

  constexpr bool operator==(const BPoint& other) const { return x == other.x && y == other.y; }
  constexpr bool operator!=(const BPoint& other) const { return !(*this == other); }
  constexpr BPoint operator+(const BPoint& other) const { return {x + other.x, y + other.y}; }
  constexpr BPoint operator-(const BPoint& other) const { return {x - other.x, y - other.y}; }

  float x = 0;
  float y = 0;
};
