#include "platform/interface/fltk/Look.h"

#include <FL/Fl.H>
#include <FL/fl_draw.H>

#include <cmath>
#include <map>
#include <string>
#include <utility>

namespace look {
namespace {

constexpr const char* kDefaultFamily = "DejaVu Sans";

// FLTK names an Xft face by its family with one leading character for the
// style: ' ' plain, 'B' bold.
Fl_Font Register(const std::string& family, bool bold) {
  static std::map<std::pair<std::string, bool>, Fl_Font> faces;
  static Fl_Font next = FL_FREE_FONT;
  auto key = std::make_pair(family, bold);
  auto found = faces.find(key);
  if (found != faces.end()) return found->second;
  // FLTK keeps the name pointer; the map's key outlives every use.
  static std::map<Fl_Font, std::string> names;
  Fl_Font font = next++;
  names[font] = std::string(bold ? "B" : " ") + family;
  Fl::set_font(font, names[font].c_str());
  faces[key] = font;
  return font;
}

std::string FamilyOf(const BFont& font) {
  std::string family = font.Family();
  return family.empty() ? std::string(kDefaultFamily) : family;
}

int SizeOf(const BFont& font) {
  int size = static_cast<int>(std::lround(font.Size()));
  return size > 0 ? size : kFontSize;
}

}  // namespace

void Install() {
  Fl::scheme(nullptr);
  Fl::background(kPanel.red, kPanel.green, kPanel.blue);
  Fl::background2(kDocument.red, kDocument.green, kDocument.blue);
  Fl::foreground(kText.red, kText.green, kText.blue);
  Fl::set_color(FL_SELECTION_COLOR, kSelected.red, kSelected.green, kSelected.blue);
  FL_NORMAL_SIZE = kFontSize;
  Fl::visible_focus(1);
}

Fl_Color ToFlColor(rgb_color color) { return fl_rgb_color(color.red, color.green, color.blue); }

Face FaceFor(const BFont& font) {
  return Face{Register(FamilyOf(font), font.IsBold()), SizeOf(font)};
}

void Use(Face face) { fl_font(face.font, face.size); }

Face FitText(const BFont& font, const char* text, int room) {
  Face face = FaceFor(font);
  Use(face);
  if (text == nullptr || *text == '\0' || fl_width(text) <= room) return face;
  Face condensed{Register(FamilyOf(font) + " Condensed", font.IsBold()), face.size};
  for (; condensed.size >= kMinimumFontSize; --condensed.size) {
    Use(condensed);
    if (fl_width(text) <= room) return condensed;
  }
  condensed.size = kMinimumFontSize;
  Use(condensed);
  return condensed;
}

}  // namespace look
