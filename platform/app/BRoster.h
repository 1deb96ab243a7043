// BRoster: launches applications by signature.
//
// The only application it knows is the running image itself (its signature
// is the BApplication's, or the image file's "BEOS:APP_SIG" attribute), and
// it is always single launch. The message form hands the message to the
// running instance over the per-user launch socket, or starts the image
// detached as the instance and then hands it over (LaunchClient.h); it
// returns B_OK once the instance has acknowledged the message. Under the
// in-process role (tests) it posts the message to be_app. The argument form
// gives the application a B_ARGV_RECEIVED message ("argv": the image's path,
// then the arguments); the web browser's signature
// "application/x-vnd.Be-NPOS" opens its one argument with the desktop's
// opener (DesktopOpener.h). An unknown signature gives
// B_LAUNCH_FAILED_APP_NOT_FOUND. A null message launches without one. Every
// wait is bounded. Thread-safe.
#pragma once

#include "platform/app/BMessage.h"

class BRoster {
 public:
  status_t Launch(const char* signature, BMessage* message = nullptr,
                  team_id* team = nullptr) const;
  status_t Launch(const char* signature, int argc, char** args, team_id* team = nullptr) const;
};

extern const BRoster* be_roster;
