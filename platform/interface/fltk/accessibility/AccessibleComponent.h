// AccessibleComponent: AtkComponent for every accessible object: where its
// node is (on the screen, or relative to the window it is in or to its
// parent) and a request for the focus, which runs the node's grabFocus at
// the next turn of the FLTK loop. Display thread only.
#pragma once

#include <atk/atk.h>

void InitAccessibleComponent(gpointer iface, gpointer data);
