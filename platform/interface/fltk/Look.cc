#include "platform/interface/fltk/Look.h"

#include <FL/Fl.H>
#include <FL/fl_draw.H>
#include <FL/x.H>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <utility>

#include "platform/interface/fltk/DisplayScale.h"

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

double gScale = display_scale::kNone;

int SizeOf(const BFont& font) {
  int size = static_cast<int>(std::lround(font.Size()));
  return Px(size > 0 ? size : kFontSize);
}

}  // namespace

double Scale() { return gScale; }

void SetScale(double factor) { gScale = factor > 0 ? factor : display_scale::kNone; }

int Px(double units) { return static_cast<int>(std::lround(units * gScale)); }

int LineWidth() { return std::max(1, Px(1)); }

float ToUnits(int pixels) { return static_cast<float>(pixels / gScale); }

void Install() {
  SetScale(display_scale::FromSettings(display_scale::Read(fl_display)));
  Fl::scheme(nullptr);
  Fl::background(kPanel.red, kPanel.green, kPanel.blue);
  Fl::background2(kDocument.red, kDocument.green, kDocument.blue);
  Fl::foreground(kText.red, kText.green, kText.blue);
  Fl::set_color(FL_SELECTION_COLOR, kSelected.red, kSelected.green, kSelected.blue);
  FL_NORMAL_SIZE = Px(kFontSize);
  Fl::scrollbar_size(Px(Fl::scrollbar_size()));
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
  const int smallest = Px(kMinimumFontSize);
  for (; condensed.size >= smallest; --condensed.size) {
    Use(condensed);
    if (fl_width(text) <= room) return condensed;
  }
  condensed.size = smallest;
  Use(condensed);
  return condensed;
}

}  // namespace look
