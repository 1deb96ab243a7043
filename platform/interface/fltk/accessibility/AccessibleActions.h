// AccessibleActions: AtkAction for controls and text fields: the node's
// actions by index, with their names and descriptions; doing one runs it
// at the next turn of the FLTK loop (AccessibleNode::RunAction). Display
// thread only.
#pragma once

#include <atk/atk.h>

void InitAccessibleActions(gpointer iface, gpointer data);
