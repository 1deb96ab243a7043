// ViewNodes: what a kit view is to assistive technologies, from its
// snapshot (DisplayState.h).
//
// NewViewNode makes the node that stands for a view: the kind and role of
// its view kind and the states that kind always has (focusable when
// navigable, checkable, single-line); what its actions do is the input
// routing's. ApplyViewState brings the node up to a snapshot: names are
// the labels without trailing blanks, a status bar says how full it is in
// its description ("42%"), and the checked, enabled and focused states
// follow the view's; a list's items are applyItems's, run after the list's
// own focus is set and before the states common to every view. Display
// thread only; the node made is the caller's.
#pragma once

#include <functional>
#include <memory>

#include "platform/interface/DisplayState.h"

class AccessibleNode;

std::unique_ptr<AccessibleNode> NewViewNode(const ViewState& view);
void ApplyViewState(AccessibleNode* node, const ViewState& view,
                    const std::function<void()>& applyItems);
