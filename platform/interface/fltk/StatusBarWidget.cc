/*
 * Gives the bottom of the frame to the bar and the rest to the label, then paints the label, the
 * bar's ground, its filled part and last the bevel round it.
 */
#include "platform/interface/fltk/StatusBarWidget.h"

#include <FL/fl_draw.H>

#include <algorithm>

#include "platform/interface/fltk/Drawing.h"

namespace {

constexpr rgb_color kBarFill{80, 120, 200, 255};
// The bar's height, and the room between the text and the bar, in units.
constexpr double kBarHeight = 14;
constexpr double kGap = 4;

}  // namespace

StatusBarWidget::StatusBarWidget(InputSink* sink, const ViewState& state)
    : Fl_Widget(FrameOf(state).x, FrameOf(state).y, FrameOf(state).w, FrameOf(state).h),
      ViewWidget(sink, state) {}

void StatusBarWidget::draw() {
  ClipScope clip(*this);
  const ViewState& state = State();
  // A frame lower than the bar is all bar, and the text room falls to 0.
  const int barHeight = std::min(h(), look::Px(kBarHeight));
  const int barTop = y() + h() - barHeight;
  look::Use(LabelFace());
  const int textRoom = std::max(0, barTop - look::Px(kGap) - y());
  drawing::Text(state.label.c_str(), x(), drawing::CentredBaseline(y(), textRoom),
                state.enabled ? look::kText : look::kDisabledText);
  drawing::Fill(x(), barTop, w(), barHeight, look::kDocument);
  const int edge = look::LineWidth();
  const int inner = std::max(0, w() - 2 * edge);
  if (state.rangeMax > 0 && state.rangeMin > 0) {
    // rangeMin is used as the value and rangeMax as the full amount: 30 of 120 fills 50 pixels of
    // an inner width of 200. A value above the maximum fills the bar.
    const double part = std::min(1.0, static_cast<double>(state.rangeMin) / state.rangeMax);
    const int filled = static_cast<int>(inner * part + 0.5);
    drawing::Fill(x() + edge, barTop + edge, filled, std::max(0, barHeight - 2 * edge), kBarFill);
  }
  drawing::Bevel(x(), barTop, w(), barHeight, true);
}

int StatusBarWidget::handle(int) { return 0; }
