// Ids that name windows, views, alerts and panels to the display.
#pragma once

#include "platform/interface/DisplayState.h"

// A new id, never 0 and never given out before in this process. Thread-safe.
display_id NewDisplayId();
