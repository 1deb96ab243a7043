// ViewWidget: the part every FLTK widget that mirrors a kit view shares.
//
// It keeps the view's last snapshot, the sink its user input goes to, the
// colour of the background it sits on and the rectangle its ancestors leave
// visible (views are clipped to their parents, as the kit's views are).
// Widgets are placed in window coordinates from the snapshot's windowFrame,
// as wide as right minus left and as high as bottom minus top, each edge
// multiplied by the display's scale (look::Px): widgets work in pixels.
//
// Views overlap their parents (and a line of text may be taller than the
// frame it is given), so a widget paints only what it shows, not a ground of
// its own; to change its looks it has the window repaint its area, parents
// first (Invalidate), rather than repainting itself alone. Display thread
// only.
#pragma once

#include <FL/Fl_Widget.H>

#include <optional>

#include "platform/interface/DisplayState.h"
#include "platform/interface/fltk/InputSink.h"
#include "platform/interface/fltk/Look.h"

struct ClipRect {
  int x = 0;
  int y = 0;
  int w = 0;
  int h = 0;
};

class ViewWidget {
 public:
  ViewWidget(InputSink* sink, const ViewState& state);
  virtual ~ViewWidget() = default;
  ViewWidget(const ViewWidget&) = delete;
  ViewWidget& operator=(const ViewWidget&) = delete;

  virtual Fl_Widget* AsWidget() = 0;
  // Takes a new snapshot of the view (same id, same frame) and redraws.
  void Apply(const ViewState& state);
  // The widget that takes the keyboard focus for this view.
  virtual Fl_Widget* FocusWidget() { return AsWidget(); }

  const ViewState& State() const { return fState; }
  display_id Id() const { return fState.id; }
  void SetBackground(rgb_color color) { fBackground = color; }
  rgb_color Background() const { return fBackground; }
  void SetClip(const ClipRect& clip) { fClip = clip; }
  const ClipRect& Clip() const { return fClip; }
  // The face the label is drawn in (LabelFit); until set, the view's font.
  void SetLabelFace(look::Face face) { fLabelFace = face; }
  look::Face LabelFace() const;

  // The frame in window pixels, as FLTK takes it.
  static ClipRect FrameOf(const ViewState& state);

 protected:
  // Called by Apply after the snapshot was stored.
  virtual void Mirror() {}
  // Reports a focus change that came from the user (not while applying).
  void ReportFocus();
  // Has the window repaint the widget's area, with what lies below it.
  void Invalidate();
  // The events a control drawn with a focus mark answers alike: gaining or
  // losing the keyboard repaints it (a gain is reported), and the pointer's
  // entering and leaving are taken. Whether event was one of them.
  bool HandleFocusOrHover(int event);
  InputSink* Sink() const { return fSink; }

 private:
  InputSink* fSink;
  ViewState fState;
  rgb_color fBackground{216, 216, 216, 255};
  ClipRect fClip;
  std::optional<look::Face> fLabelFace;
};

// Clips drawing to a widget's visible rectangle for its lifetime.
class ClipScope {
 public:
  explicit ClipScope(const ViewWidget& view);
  ~ClipScope();
  ClipScope(const ClipScope&) = delete;
  ClipScope& operator=(const ClipScope&) = delete;
};
