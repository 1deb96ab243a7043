// Colours: rgb_color and the user-interface colours the kit provides.
#pragma once

#include "platform/support/SupportDefs.h"

struct rgb_color {
  uint8 red = 0;
  uint8 green = 0;
  uint8 blue = 0;
  uint8 alpha = 255;

  constexpr bool operator==(const rgb_color& o) const {
    return red == o.red && green == o.green && blue == o.blue && alpha == o.alpha;
  }
  constexpr bool operator!=(const rgb_color& o) const { return !(*this == o); }
};

enum color_which : uint32 {
  B_PANEL_BACKGROUND_COLOR = 1,
  B_PANEL_TEXT_COLOR = 10,
  B_DOCUMENT_BACKGROUND_COLOR = 11,
  B_DOCUMENT_TEXT_COLOR = 12,
  B_CONTROL_BACKGROUND_COLOR = 13,
  B_CONTROL_TEXT_COLOR = 14,
  B_CONTROL_BORDER_COLOR = 15,
  B_CONTROL_HIGHLIGHT_COLOR = 16,
  B_NAVIGATION_BASE_COLOR = 4,
  B_SHINE_COLOR = 18,
  B_SHADOW_COLOR = 19,
  B_LIST_BACKGROUND_COLOR = 20,
  B_LIST_SELECTED_BACKGROUND_COLOR = 21,
  B_LIST_ITEM_TEXT_COLOR = 22,
  B_LIST_SELECTED_ITEM_TEXT_COLOR = 23,
};

// The colour the desktop uses for that part of the interface: panel grey
// (216, 216, 216) for B_PANEL_BACKGROUND_COLOR. Unknown parts give black.
// Thread-safe.
rgb_color ui_color(color_which which);
