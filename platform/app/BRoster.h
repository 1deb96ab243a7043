// BRoster: launches applications by signature.
//
// The message form starts the application with that signature, handing it
// the message as its launch message, or delivers the message to the running
// instance of a single-launch application. The argument form starts an
// application with arguments; the web browser's signature
// "application/x-vnd.Be-NPOS" opens its one argument with the desktop's
// opener. An unknown signature gives B_LAUNCH_FAILED_APP_NOT_FOUND. Every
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
