// AccessibleSelection: AtkSelection for lists: the selected children are
// read from the node (SelectedIndices); a change of them (adding one,
// removing one, clearing, selecting all of a list that takes many) is
// handed to the node's select as the whole new set of chosen indices, run
// at the next turn of the FLTK loop, the same as a click would make it.
// Display thread only.
#pragma once

#include <atk/atk.h>

void InitAccessibleSelection(gpointer iface, gpointer data);
