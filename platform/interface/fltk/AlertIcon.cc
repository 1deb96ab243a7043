#include "platform/interface/fltk/AlertIcon.h"

#include <FL/fl_draw.H>

#include "platform/interface/fltk/Look.h"

namespace alert_icon {
namespace {

void Colour(uint8 r, uint8 g, uint8 b) { fl_color(fl_rgb_color(r, g, b)); }

// A bold mark drawn centred at cx, from top to bottom: a bar and a dot.
void Exclamation(int cx, int top, int bottom) {
  fl_rectf(cx - 2, top, 4, bottom - top - 6);
  fl_rectf(cx - 2, bottom - 4, 4, 4);
}

void Info(int x, int y) {
  Colour(0x2f, 0x5f, 0xc8);
  fl_pie(x, y, kSize, kSize, 0, 360);
  Colour(0x1a, 0x3a, 0x80);
  fl_arc(x, y, kSize, kSize, 0, 360);
  Colour(255, 255, 255);
  fl_rectf(x + 14, y + 7, 4, 4);
  fl_rectf(x + 14, y + 13, 4, 12);
  fl_rectf(x + 12, y + 13, 2, 2);
  fl_rectf(x + 12, y + 23, 8, 2);
}

void Idea(int x, int y) {
  Colour(0xff, 0xd8, 0x30);
  fl_pie(x + 6, y + 2, 20, 20, 0, 360);
  Colour(0x80, 0x60, 0x00);
  fl_arc(x + 6, y + 2, 20, 20, 0, 360);
  Colour(0x70, 0x70, 0x70);
  fl_rectf(x + 12, y + 22, 8, 6);
  Colour(0x40, 0x40, 0x40);
  fl_rectf(x + 13, y + 28, 6, 2);
}

void Warning(int x, int y) {
  Colour(0xff, 0xcc, 0x00);
  fl_polygon(x + kSize / 2, y + 1, x + kSize - 1, y + kSize - 2, x, y + kSize - 2);
  Colour(0x60, 0x48, 0x00);
  fl_loop(x + kSize / 2, y + 1, x + kSize - 1, y + kSize - 2, x, y + kSize - 2);
  Colour(0, 0, 0);
  Exclamation(x + kSize / 2, y + 10, y + kSize - 4);
}

void Stop(int x, int y) {
  int a = 9;  // the cut corners
  Colour(0xd0, 0x20, 0x20);
  fl_begin_polygon();
  fl_vertex(x + a, y);
  fl_vertex(x + kSize - a, y);
  fl_vertex(x + kSize, y + a);
  fl_vertex(x + kSize, y + kSize - a);
  fl_vertex(x + kSize - a, y + kSize);
  fl_vertex(x + a, y + kSize);
  fl_vertex(x, y + kSize - a);
  fl_vertex(x, y + a);
  fl_end_polygon();
  Colour(255, 255, 255);
  Exclamation(x + kSize / 2, y + 6, y + kSize - 5);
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
