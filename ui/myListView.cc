/*
 * Supplies fixed list flags and answers BListView's drag hook with true, as handled, while
 * starting nothing.
 */
#include "ui/myListView.h"

myListView::myListView(BRect frame, const char* name)
    : BListView(frame, name, B_MULTIPLE_SELECTION_LIST, B_FOLLOW_LEFT | B_FOLLOW_TOP,
                B_WILL_DRAW | B_FRAME_EVENTS | B_NAVIGABLE) {}

myListView::~myListView() = default;

bool myListView::InitiateDrag(BPoint, int32, bool) { return true; }
