/*
 * Works out the display's scale factor in separate steps. Read() collects the raw texts from the
 * environment and the X resources, FromSettings() takes the first usable one and clamps it, and
 * FitInto() lowers a factor until a given frame fits an area. Texts are judged only in
 * PositiveNumber(), so a malformed setting falls through to the next source.
 */
#include "platform/interface/fltk/DisplayScale.h"

#include <X11/Xresource.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "platform/support/ProgramIdentity.h"

namespace display_scale {
namespace {

constexpr double kReferenceDpi = 96.0;

// A positive, finite number and nothing else (surrounding blanks allowed).
std::optional<double> PositiveNumber(const std::optional<std::string>& text) {
  if (!text || text->empty()) return std::nullopt;
  const char* start = text->c_str();
  char* end = nullptr;
  // strtod reports overflow through errno and does not clear it on success, so an old error would
  // otherwise reject a good number.
  errno = 0;
  double value = std::strtod(start, &end);
  if (end == start || errno != 0) return std::nullopt;
  while (*end == ' ' || *end == '\t') ++end;
  // Leftover text such as the x in "2x" is refused, and so are "inf" and "nan", which strtod
  // accepts.
  if (*end != '\0' || !std::isfinite(value) || value <= 0) return std::nullopt;
  return value;
}

std::optional<std::string> Environment(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

}  // namespace

double FromSettings(const Settings& settings) {
  std::optional<double> factor = PositiveNumber(settings.programScale);
  if (!factor) factor = PositiveNumber(settings.gdkScale);
  if (!factor) factor = PositiveNumber(settings.qtScaleFactor);
  if (!factor) {
    if (std::optional<double> dpi = PositiveNumber(settings.xftDpi)) {
      // Only the dpi is rounded to quarters; the explicit factors are kept as given. 110 / 96 is
      // about 1.146, times 4 is 4.58, rounded to 5, which gives 1.25.
      factor = std::round(*dpi / kReferenceDpi * 4.0) / 4.0;
    }
  }
  if (!factor) return kNone;
  return std::clamp(*factor, kNone, kLargest);
}

double FitInto(double factor, const Area& frame, const Area& area) {
  // The edges as the display rounds them to pixels.
  auto fits = [&](double f) {
    return std::lround(frame.left * f) >= std::lround(area.left) &&
           std::lround(frame.top * f) >= std::lround(area.top) &&
           std::lround((frame.left + frame.width) * f) <= std::lround(area.left + area.width) &&
           std::lround((frame.top + frame.height) * f) <= std::lround(area.top + area.height);
  };
  while (factor > kNone && !fits(factor)) {
    // Goes to the next quarter strictly below, so the loop always ends: 1.6 becomes 1.5 and 1.5
    // becomes 1.25. A 1000 by 800 frame at the origin of a 1920 by 1080 area goes from 2 down to
    // 1.25, where its height is 1000.
    factor = std::max(kNone, (std::ceil(factor * 4.0) - 1.0) / 4.0);
  }
  // At 1 the frame may still not fit; the factor is returned all the same.
  return std::max(factor, kNone);
}

Settings Read(Display* display) {
  Settings settings;
  const std::string& own = TheProgramIdentity().scaleVariable;
  if (!own.empty()) settings.programScale = Environment(own.c_str());
  settings.gdkScale = Environment("GDK_SCALE");
  settings.qtScaleFactor = Environment("QT_SCALE_FACTOR");
  // Xlib owns this string, so it is not freed here.
  const char* resources = display != nullptr ? XResourceManagerString(display) : nullptr;
  if (resources == nullptr) return settings;
  XrmInitialize();
  XrmDatabase database = XrmGetStringDatabase(resources);
  if (database == nullptr) return settings;
  char* type = nullptr;
  XrmValue value{};
  if (XrmGetResource(database, "Xft.dpi", "Xft.Dpi", &type, &value) && value.addr != nullptr) {
    // Copied before the database is destroyed, because value points into it. strnlen drops the
    // terminating zero that the size may count and never reads past that size.
    settings.xftDpi = std::string(value.addr, strnlen(value.addr, value.size));
  }
  XrmDestroyDatabase(database);
  return settings;
}

}  // namespace display_scale
