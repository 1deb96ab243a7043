/*
 * Finds a list's label in one pass over the views, keeping the smallest vertical gap seen so far.
 */
#include "platform/interface/fltk/accessibility/LabelMatching.h"

#include <limits>

const ViewState* LabelAbove(const std::vector<ViewState>& views, const ViewState& list) {
  const ViewState* best = nullptr;
  float bestGap = std::numeric_limits<float>::max();
  for (const ViewState& label : views) {
    if (label.kind != ViewKind::kStringView || label.parent != list.parent) continue;
    bool overlaps = label.frame.left < list.frame.right && list.frame.left < label.frame.right;
    float gap = list.frame.top - label.frame.bottom;
    // For a list top of 50, labels ending at 30 and 44 leave gaps of 20 and 6, so the second wins;
    // one ending at 55 gives -5 and is skipped.
    if (!overlaps || gap < 0 || gap >= bestGap) continue;
    best = &label;
    bestGap = gap;
  }
  return best;
}
