// Defer: runs a piece of work on the display thread at the next turn of
// the FLTK loop, after the call that queued it has returned (an assistive
// technology's request is answered before its action changes the tree).
// CancelDeferred drops what has not run yet. Display thread only.
#pragma once

#include <functional>

void Defer(std::function<void()> work);
void CancelDeferred();
