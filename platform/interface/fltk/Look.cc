#include "platform/interface/fltk/Look.h"

#include <FL/Fl.H>
#include <FL/fl_draw.H>
#include <FL/x.H>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/interface/fltk/DisplayScale.h"

namespace look {
namespace {

// The window's labels must fit frames drawn for a narrow desktop font; the
// dialogs lay themselves out and take the face of normal width.
constexpr const char* kDefaultFamily = "Liberation Sans Narrow";
constexpr const char* kDialogFamily = "Liberation Sans";
constexpr const char* kEllipsis = "\xE2\x80\xA6";  // U+2026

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

std::atomic<double> gScale{display_scale::kNone};
int gScrollbarUnits = 0;  // FLTK's own scroll bar width, before scaling

int SizeOf(const BFont& font) {
  int size = static_cast<int>(std::lround(font.Size()));
  return Px(size > 0 ? size : kFontSize);
}

}  // namespace

double Scale() { return gScale; }

void SetScale(double factor) {
  gScale = factor > 0 ? factor : display_scale::kNone;
  if (gScrollbarUnits == 0) return;  // before Install: nothing of FLTK's to size
  FL_NORMAL_SIZE = Px(kFontSize);
  Fl::scrollbar_size(Px(gScrollbarUnits));
}

void FitScaleTo(double left, double top, double width, double height) {
  int x = 0, y = 0, w = 0, h = 0;
  Fl::screen_work_area(x, y, w, h, Px(left), Px(top));
  double fitted = display_scale::FitInto(gScale, {left, top, width, height},
                                         {double(x), double(y), double(w), double(h)});
  if (fitted != gScale) SetScale(fitted);
}

int Px(double units) { return static_cast<int>(std::lround(units * gScale)); }

int LineWidth() { return std::max(1, Px(1)); }

float ToUnits(int pixels) { return static_cast<float>(pixels / gScale); }

void Install() {
  gScrollbarUnits = Fl::scrollbar_size();
  SetScale(display_scale::FromSettings(display_scale::Read(fl_display)));
  Fl::scheme(nullptr);
  Fl::background(kPanel.red, kPanel.green, kPanel.blue);
  Fl::background2(kDocument.red, kDocument.green, kDocument.blue);
  Fl::foreground(kText.red, kText.green, kText.blue);
  Fl::set_color(FL_SELECTION_COLOR, kSelected.red, kSelected.green, kSelected.blue);
  Fl::visible_focus(1);
  // FLTK's own widgets (the save panel's) and tooltips; FLTK keeps the
  // name pointers, hence literals.
  Fl::set_font(FL_HELVETICA, " Liberation Sans");
  Fl::set_font(FL_HELVETICA_BOLD, "BLiberation Sans");
}

Fl_Color ToFlColor(rgb_color color) { return fl_rgb_color(color.red, color.green, color.blue); }

Face FaceFor(const BFont& font) {
  return Face{Register(FamilyOf(font), font.IsBold()), SizeOf(font)};
}

void Use(Face face) { fl_font(face.font, face.size); }

Face DialogFace() { return Face{Register(kDialogFamily, false), Px(kFontSize)}; }

std::string Ellipsized(const std::string& text, int room) {
  if (fl_width(text.c_str()) <= room) return text;
  // The cut points: after each whole UTF-8 character.
  std::vector<size_t> cuts{0};
  for (size_t i = 1; i <= text.size(); ++i) {
    if (i == text.size() || (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) cuts.push_back(i);
  }
  size_t low = 0, high = cuts.size() - 1;  // the longest cut that fits lies in [low, high)
  while (high - low > 1) {
    size_t middle = (low + high) / 2;
    std::string candidate = text.substr(0, cuts[middle]) + kEllipsis;
    if (fl_width(candidate.c_str()) <= room) {
      low = middle;
    } else {
      high = middle;
    }
  }
  return text.substr(0, cuts[low]) + kEllipsis;
}

}  // namespace look
