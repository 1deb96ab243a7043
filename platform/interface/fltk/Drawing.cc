#include "platform/interface/fltk/Drawing.h"

#include <FL/fl_draw.H>

namespace drawing {

void Fill(int x, int y, int w, int h, rgb_color color) {
  if (w <= 0 || h <= 0) return;
  fl_rectf(x, y, w, h, color.red, color.green, color.blue);
}

void Frame(int x, int y, int w, int h, rgb_color color) {
  if (w <= 0 || h <= 0) return;
  fl_color(look::ToFlColor(color));
  fl_rect(x, y, w, h);
}

void Line(int x1, int y1, int x2, int y2, rgb_color color) {
  fl_color(look::ToFlColor(color));
  fl_line(x1, y1, x2, y2);
}

void EtchedFrame(int x, int y, int w, int h) {
  if (w < 2 || h < 2) return;
  Frame(x, y, w - 1, h - 1, look::kShadow);
  Frame(x + 1, y + 1, w - 1, h - 1, look::kShine);
}

void Bevel(int x, int y, int w, int h, bool sunken) {
  if (w < 2 || h < 2) return;
  rgb_color topLeft = sunken ? look::kShadow : look::kShine;
  rgb_color bottomRight = sunken ? look::kShine : look::kShadow;
  Line(x, y, x + w - 1, y, topLeft);
  Line(x, y, x, y + h - 1, topLeft);
  Line(x, y + h - 1, x + w - 1, y + h - 1, bottomRight);
  Line(x + w - 1, y, x + w - 1, y + h - 1, bottomRight);
}

int CentredBaseline(int y, int h) {
  int ascent = fl_height() - fl_descent();
  return y + (h - fl_height()) / 2 + ascent;
}

void Text(const char* text, int x, int baseline, rgb_color color) {
  fl_color(look::ToFlColor(color));
  fl_draw(text, x, baseline);
}

void FocusMark(int x, int baseline, int width) {
  Line(x, baseline + 2, x + width - 1, baseline + 2, look::kFocus);
}

}  // namespace drawing
