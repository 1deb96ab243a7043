/*
 * Provides the shared drawing steps of the widgets, built on filled rectangles and lines as thick
 * as look::LineWidth(). Thick lines grow right and down from the given position, so callers
 * subtract the width for right and bottom edges. The text helpers rely on the font the caller has
 * already selected, and empty sizes or runs draw nothing.
 */
#include "platform/interface/fltk/Drawing.h"

#include <FL/fl_draw.H>

namespace drawing {

void Fill(int x, int y, int w, int h, rgb_color color) {
  if (w <= 0 || h <= 0) return;
  fl_rectf(x, y, w, h, color.red, color.green, color.blue);
}

void Frame(int x, int y, int w, int h, rgb_color color) {
  if (w <= 0 || h <= 0) return;
  int t = look::LineWidth();
  if (t == 1) {
    fl_color(look::ToFlColor(color));
    fl_rect(x, y, w, h);
    return;
  }
  // The bands lie inside the rectangle: for w = 20 and t = 2 the right one covers x + 18 and x +
  // 19.
  Fill(x, y, w, t, color);
  Fill(x, y + h - t, w, t, color);
  Fill(x, y, t, h, color);
  Fill(x + w - t, y, t, h, color);
}

namespace {

// The pixels from (x1, y1) to (x2, y2), a horizontal or vertical run, drawn
// as FLTK's thin line at one pixel and as a w x h band when thicker.
void Run(int x1, int y1, int x2, int y2, int w, int h, rgb_color color) {
  if (look::LineWidth() > 1) {
    Fill(x1, y1, w, h, color);
    return;
  }
  fl_color(look::ToFlColor(color));
  fl_line(x1, y1, x2, y2);
}

}  // namespace

void HorizontalLine(int x1, int x2, int y, rgb_color color) {
  // Both ends are included, hence the + 1; equal ends draw one pixel column and reversed ends
  // nothing.
  if (x2 >= x1) Run(x1, y, x2, y, x2 - x1 + 1, look::LineWidth(), color);
}

void VerticalLine(int x, int y1, int y2, rgb_color color) {
  if (y2 >= y1) Run(x, y1, x, y2, look::LineWidth(), y2 - y1 + 1, color);
}

void EtchedFrame(int x, int y, int w, int h) {
  int t = look::LineWidth();
  if (w < 2 * t || h < 2 * t) return;
  // Two frames one line apart make the groove. For w = 50 and t = 1 the shadow spans columns 0 to
  // 48 and the shine 1 to 49, the shine winning where they cross.
  Frame(x, y, w - t, h - t, look::kShadow);
  Frame(x + t, y + t, w - t, h - t, look::kShine);
}

void Bevel(int x, int y, int w, int h, bool sunken) {
  int t = look::LineWidth();
  if (w < 2 * t || h < 2 * t) return;
  rgb_color topLeft = sunken ? look::kShadow : look::kShine;
  rgb_color bottomRight = sunken ? look::kShine : look::kShadow;
  HorizontalLine(x, x + w - 1, y, topLeft);
  VerticalLine(x, y, y + h - 1, topLeft);
  // Drawn after the top and left edges, so this colour takes the shared top-right and bottom-left
  // corners.
  HorizontalLine(x, x + w - 1, y + h - t, bottomRight);
  VerticalLine(x + w - t, y, y + h - 1, bottomRight);
}

int CentredBaseline(int y, int h) {
  int ascent = fl_height() - fl_descent();
  // Centres the whole line, then steps down to its baseline: h = 24, font height 16 and descent 4
  // give y + 4 + 12.
  return y + (h - fl_height()) / 2 + ascent;
}

void Text(const char* text, int x, int baseline, rgb_color color) {
  fl_color(look::ToFlColor(color));
  fl_draw(text, x, baseline);
}

void FocusMark(int x, int baseline, int width) {
  HorizontalLine(x, x + width - 1, baseline + look::Px(2), look::kFocus);
}

}  // namespace drawing
