// Small drawing helpers shared by the FLTK display's widgets: filled
// rectangles and frames in kit colours, etched and bevelled edges, text
// set on a baseline, and the keyboard-focus mark. Coordinates are pixels;
// frames, edges and marks are one unit thick (look::LineWidth pixels).
// Display thread only, inside a widget's draw().
#pragma once

#include "platform/interface/GraphicsDefs.h"
#include "platform/interface/fltk/Look.h"

namespace drawing {

void Fill(int x, int y, int w, int h, rgb_color color);
void Frame(int x, int y, int w, int h, rgb_color color);
// A horizontal band from x1 to x2 (both included) whose top row is y, or a
// vertical one from y1 to y2 whose left column is x; one unit thick.
void HorizontalLine(int x1, int x2, int y, rgb_color color);
void VerticalLine(int x, int y1, int y2, rgb_color color);
// Two nested lines, shadow then shine, that look cut into the surface.
void EtchedFrame(int x, int y, int w, int h);
// A raised (or, pressed, sunken) edge one unit wide.
void Bevel(int x, int y, int w, int h, bool sunken);
// The baseline that centres one line of the current font in a row.
int CentredBaseline(int y, int h);
// Draws text with the current font, its left end at x, on baseline.
void Text(const char* text, int x, int baseline, rgb_color color);
// The blue line under a focused control's label.
void FocusMark(int x, int baseline, int width);

}  // namespace drawing
