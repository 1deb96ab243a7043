// The session bus check lives beside the interface kit now
// (platform/interface/SessionBus.h); this name stays for the accessibility
// code that still includes it.
#pragma once

#include "platform/interface/SessionBus.h"
