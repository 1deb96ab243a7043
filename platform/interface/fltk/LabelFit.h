// LabelFit: the face each label of a window is drawn in, and the room the
// fixed frames leave a label.
//
// Labels come in roles, one for each kind of view that shows one: box
// labels, string views, buttons, marks (check boxes and radio buttons) and
// the labels of text controls. Every label of one role in a window is
// drawn in the same face: the view font's family and weight at the view
// font's size; only when a label of the role would not fit its room there
// does the whole role go down a pixel at a time (to no less than
// look::kMinimumFontSize units), so labels of a kind always match. The
// window's font (be_plain_font) is chosen so that no role shrinks.
// Display thread only (measures with FLTK).
#pragma once

#include <map>
#include <vector>

#include "platform/interface/DisplayState.h"
#include "platform/interface/fltk/Look.h"

namespace label_fit {

// The frames' margins around a label, in units.
constexpr int kBoxLabelIndent = 10;     // from a box's left edge to its label
constexpr int kButtonLabelPadding = 3;  // inside a button's outline, each side
constexpr int kMarkLabelOffset = 18;    // from a mark's left edge to its label
constexpr int kTextLabelGap = 3;        // between a text control's label and its divider

enum class Role { kNone, kBox, kStringView, kButton, kMark, kTextControl };

Role RoleOf(ViewKind kind);
// The pixels a view's label may take across; 0 for a view without one.
int LabelRoom(const ViewState& view);
// The face of every view that has a label, by its id.
std::map<display_id, look::Face> FitLabels(const std::vector<ViewState>& views);

}  // namespace label_fit
