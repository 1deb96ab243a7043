// How this process was started, which decides what BApplication does.
//
// kTracker: run by a user or a file manager. The process plays the file
// manager: it turns its arguments into a refs message, calls the image's
// exported "process_refs" and exits.
// kApplication: started by the roster as the single instance of its
// signature; launch messages arrive over the per-user launch socket.
// kInProcess: for tests; BApplication runs in the calling process with no
// socket and no file-manager role.
#pragma once

enum class LaunchRole { kTracker, kApplication, kInProcess };

LaunchRole CurrentLaunchRole();
// Tests call this before constructing their BApplication.
void SetLaunchRoleForTesting(LaunchRole role);
