#include "platform/tracker/TrackerRole.h"

int RunTrackerRole() { return 1; }
