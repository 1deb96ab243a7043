// The look of the desktop as the FLTK display draws it: colours, the
// faces (the window's narrow sans-serif in the kit's fonts, a sans-serif of
// normal width in dialogs), the scale, and cutting a text to its room.
//
// Every function here runs on the display thread only (they call FLTK).
#pragma once

#include <FL/Enumerations.H>

#include <string>

#include "platform/interface/BFont.h"
#include "platform/interface/GraphicsDefs.h"

namespace look {

// Panel grey and the shades drawn around it.
constexpr rgb_color kPanel{216, 216, 216, 255};
constexpr rgb_color kShine{255, 255, 255, 255};
constexpr rgb_color kShadow{152, 152, 152, 255};
constexpr rgb_color kDarkShadow{96, 96, 96, 255};
constexpr rgb_color kText{0, 0, 0, 255};
constexpr rgb_color kDisabledText{136, 136, 136, 255};
constexpr rgb_color kFocus{0, 0, 229, 255};  // keyboard navigation blue
constexpr rgb_color kDocument{255, 255, 255, 255};
constexpr rgb_color kSelected{178, 178, 178, 255};
constexpr rgb_color kButtonFace{232, 232, 232, 255};
constexpr rgb_color kButtonPressed{176, 176, 176, 255};

// The labels' nominal size and the smallest a role of labels is shrunk to
// (LabelFit), in units.
constexpr int kFontSize = 12;
constexpr int kMinimumFontSize = 8;

// Sets FLTK's global colours, scheme and default sizes and takes the
// desktop's scale factor (DisplayScale); call once on the display thread
// after the display opened.
void Install();

// The factor from the kit's units to screen pixels (1 until Install). Any
// thread may read it.
double Scale();
// Sets the factor (Install does; tests may), and the sizes that follow it.
void SetScale(double factor);
// Lowers the factor (DisplayScale's FitInto) until a window of frame (in
// units) fits the work area of the screen it starts on (the desktop's
// _NET_WORKAREA, else the screen). Call before the widgets it scales are made.
void FitScaleTo(double left, double top, double width, double height);
// A length or a coordinate of units in pixels, rounded.
int Px(double units);
// The width of a line that is one unit wide: never less than one pixel.
int LineWidth();
// A pixel coordinate (relative to a view's origin) back in units.
float ToUnits(int pixels);

Fl_Color ToFlColor(rgb_color color);

struct Face {
  Fl_Font font;
  Fl_Fontsize size;
};

// The face for a kit font (family, bold or not, size in units).
Face FaceFor(const BFont& font);
// The face of the dialogs' texts (alerts, the save panel), at the nominal size.
Face DialogFace();
// Sets face for drawing (fl_font).
void Use(Face face);
// text as it fits room pixels in the current face: whole when it fits, else
// cut after a whole character and ended with an ellipsis ("...").
std::string Ellipsized(const std::string& text, int room);

}  // namespace look
