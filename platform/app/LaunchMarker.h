// How the roster marks a process it starts as the application.
//
// The roster gives the child kLaunchMarkerVariable, whose value is the
// number of the descriptor on which the child reports that it is ready to
// take launch messages. The child reads and removes the variable while the
// image loads, before main, so nothing it starts later inherits it.
// Thread-safe.
#pragma once

inline constexpr const char* kLaunchMarkerVariable = "TBT_ROSTER_LAUNCH";

// Whether this process was started by the roster.
bool StartedByRoster();
// The ready descriptor the roster passed, once (later calls give -1);
// -1 also when there is none.
int TakeReadyDescriptor();
