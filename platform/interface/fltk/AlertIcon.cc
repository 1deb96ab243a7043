/*
 * Paints one of four pictures into a square of kSize units with FLTK's drawing calls. Draw() picks
 * the painter by alert type, and the painters set FLTK's current colour before the shapes that use
 * it. Order matters, since a later shape covers an earlier one: the body comes first, then its
 * outline where it has one, then the mark.
 */
#include "platform/interface/fltk/AlertIcon.h"

#include <FL/fl_draw.H>

#include "platform/interface/fltk/Look.h"

namespace alert_icon {
namespace {

int P(int units) { return look::Px(units); }

void Colour(uint8 r, uint8 g, uint8 b) { fl_color(fl_rgb_color(r, g, b)); }

// A bold mark drawn centred at cx, from top to bottom: a bar and a dot.
void Exclamation(int cx, int top, int bottom) {
  // Uses the colour the caller has set. The bar ends 6 units above bottom and the dot takes the
  // last 4, leaving a gap of 2: in Warning() at scale 1 the bar covers y + 10 to y + 21 and the
  // dot y + 24 to y + 27.
  fl_rectf(cx - P(2), top, P(4), bottom - top - P(6));
  fl_rectf(cx - P(2), bottom - P(4), P(4), P(4));
}

void Info(int x, int y) {
  const int size = P(kSize);
  Colour(0x2f, 0x5f, 0xc8);
  fl_pie(x, y, size, size, 0, 360);
  Colour(0x1a, 0x3a, 0x80);
  fl_arc(x, y, size, size, 0, 360);
  Colour(255, 255, 255);
  fl_rectf(x + P(14), y + P(7), P(4), P(4));
  fl_rectf(x + P(14), y + P(13), P(4), P(12));
  fl_rectf(x + P(12), y + P(13), P(2), P(2));
  fl_rectf(x + P(12), y + P(23), P(8), P(2));
}

void Idea(int x, int y) {
  Colour(0xff, 0xd8, 0x30);
  fl_pie(x + P(6), y + P(2), P(20), P(20), 0, 360);
  Colour(0x80, 0x60, 0x00);
  fl_arc(x + P(6), y + P(2), P(20), P(20), 0, 360);
  Colour(0x70, 0x70, 0x70);
  fl_rectf(x + P(12), y + P(22), P(8), P(6));
  Colour(0x40, 0x40, 0x40);
  fl_rectf(x + P(13), y + P(28), P(6), P(2));
}

void Warning(int x, int y) {
  const int size = P(kSize);
  Colour(0xff, 0xcc, 0x00);
  fl_polygon(x + size / 2, y + P(1), x + size - P(1), y + size - P(2), x, y + size - P(2));
  Colour(0x60, 0x48, 0x00);
  fl_loop(x + size / 2, y + P(1), x + size - P(1), y + size - P(2), x, y + size - P(2));
  Colour(0, 0, 0);
  Exclamation(x + size / 2, y + P(10), y + size - P(4));
}

void Stop(int x, int y) {
  const int size = P(kSize);
  // Cutting 9 of 32 units at each end leaves straight sides of 14 units beside slanted ones of
  // about 12.7, so the octagon looks nearly regular.
  int a = P(9);  // the cut corners
  Colour(0xd0, 0x20, 0x20);
  fl_begin_polygon();
  fl_vertex(x + a, y);
  fl_vertex(x + size - a, y);
  fl_vertex(x + size, y + a);
  fl_vertex(x + size, y + size - a);
  fl_vertex(x + size - a, y + size);
  fl_vertex(x + a, y + size);
  fl_vertex(x, y + size - a);
  fl_vertex(x, y + a);
  fl_end_polygon();
  Colour(255, 255, 255);
  Exclamation(x + size / 2, y + P(6), y + size - P(5));
}

}  // namespace

void Draw(alert_type type, int x, int y) {
  switch (type) {
    case B_INFO_ALERT:
      Info(x, y);
      break;
    case B_IDEA_ALERT:
      Idea(x, y);
      break;
    case B_WARNING_ALERT:
      Warning(x, y);
      break;
    case B_STOP_ALERT:
      Stop(x, y);
      break;
    case B_EMPTY_ALERT:
      break;
  }
}

}  // namespace alert_icon
