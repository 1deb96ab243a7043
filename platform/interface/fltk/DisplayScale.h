// DisplayScale: how many screen pixels the display draws for one unit of
// the kit's coordinates on this desktop.
//
// The kit's windows, views and fonts keep their units; the FLTK display
// multiplies them by this factor when it places and draws them and divides
// input coordinates back. The factor comes from, in this order: the
// program's own scale variable (the user's override, ProgramIdentity.h),
// GDK_SCALE,
// QT_SCALE_FACTOR, and the X resource Xft.dpi divided by 96 (rounded to a
// quarter). A setting that is not a positive number is skipped; the factor
// is kept between 1 and 4; with none of them it is 1. A window too large for
// the screen at that factor lowers it (FitInto).
#pragma once

#include <X11/Xlib.h>

#include <optional>
#include <string>

namespace display_scale {

constexpr double kNone = 1.0;
constexpr double kLargest = 4.0;

struct Settings {
  std::optional<std::string> programScale;
  std::optional<std::string> gdkScale;
  std::optional<std::string> qtScaleFactor;
  std::optional<std::string> xftDpi;  // the resource's text, e.g. "192"
};

// The factor the settings give. Pure.
double FromSettings(const Settings& settings);

// A rectangle: in units for a window's frame, in pixels for a screen's area.
struct Area {
  double left;
  double top;
  double width;
  double height;
};

// factor, lowered to the quarter below it, and again, until frame (in
// units, its position included) drawn at the factor lies inside area (in
// pixels); never below 1. Pure.
double FitInto(double factor, const Area& frame, const Area& area);
// The settings of this process and display: the environment and the
// display's resource database (RESOURCE_MANAGER). display may be null.
Settings Read(Display* display);

}  // namespace display_scale
