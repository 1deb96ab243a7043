/*
 * Maps each part of the interface to a fixed opaque colour, with no state behind it.
 */
#include "platform/interface/GraphicsDefs.h"

rgb_color ui_color(color_which which) {
  // There is no default label, so a compiler that checks switches over enums can point out a new
  // color_which value without a case.
  switch (which) {
    case B_PANEL_BACKGROUND_COLOR:
      return {216, 216, 216, 255};
    case B_PANEL_TEXT_COLOR:
    case B_DOCUMENT_TEXT_COLOR:
    case B_CONTROL_TEXT_COLOR:
    case B_LIST_ITEM_TEXT_COLOR:
      return {0, 0, 0, 255};
    case B_DOCUMENT_BACKGROUND_COLOR:
    case B_CONTROL_BACKGROUND_COLOR:
    case B_LIST_BACKGROUND_COLOR:
    case B_SHINE_COLOR:
      return {255, 255, 255, 255};
    case B_CONTROL_BORDER_COLOR:
      return {120, 120, 120, 255};
    case B_CONTROL_HIGHLIGHT_COLOR:
    case B_NAVIGATION_BASE_COLOR:
      return {0, 0, 229, 255};
    case B_SHADOW_COLOR:
      return {152, 152, 152, 255};
    case B_LIST_SELECTED_BACKGROUND_COLOR:
      return {190, 190, 190, 255};
    case B_LIST_SELECTED_ITEM_TEXT_COLOR:
      return {0, 0, 0, 255};
  }
  // Reached only by a value without a case, such as a number cast to color_which.
  return {0, 0, 0, 255};
}
