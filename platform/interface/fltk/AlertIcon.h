// The small pictures an alert shows by its kind: an "i" in a blue disc for
// information, a light bulb for an idea, an exclamation mark in a yellow
// triangle for a warning and in a red octagon for a stop. Nothing for an
// empty alert. Display thread only, inside draw().
#pragma once

#include "platform/interface/InterfaceDefs.h"

namespace alert_icon {

// The icon's width and height in units.
constexpr int kSize = 32;

// Draws the icon of type with its top-left corner at the pixel (x, y), at
// the display's scale.
void Draw(alert_type type, int x, int y);

}  // namespace alert_icon
