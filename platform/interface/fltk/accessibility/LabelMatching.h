// LabelMatching: which string view names a list, matched by where they
// stand, since a list has no label of its own.
//
// LabelAbove gives the string view just above the list in the same box
// (the same parent): of those whose span across overlaps the list's and
// whose bottom is not below the list's top, the nearest, the first one on
// a tie; null when there is none. The result points into views. Pure; any
// thread.
#pragma once

#include <vector>

#include "platform/interface/DisplayState.h"

const ViewState* LabelAbove(const std::vector<ViewState>& views, const ViewState& list);
