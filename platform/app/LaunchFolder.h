// The private per-user folder that holds the launch sockets and locks.
//
// The folder is $XDG_RUNTIME_DIR/NAME when XDG_RUNTIME_DIR is set to an
// absolute path, else /tmp/NAME-UID, NAME being the program's launch folder
// (ProgramIdentity.h). It is made with mode 0700 when missing; before every
// use it must be a real folder (not a link) owned by this process's user
// with mode exactly 0700, or it is refused. Inside,
// each signature has a socket and a lock file named after it. Thread-safe.
#pragma once

#include <string>

#include "platform/support/SupportDefs.h"

struct LaunchPaths {
  std::string folder;
  std::string socket;
  std::string lock;
};

// B_NAME_NOT_FOUND when the program named no launch folder, B_NOT_ALLOWED
// for an unsafe folder, B_NAME_TOO_LONG when the socket path does not fit a
// socket address; *problem then says why, in a few words.
status_t PrepareLaunchPaths(const std::string& signature, LaunchPaths* paths,
                            std::string* problem);

// B_OK when path is a socket owned by this process's user,
// B_ENTRY_NOT_FOUND when nothing is there, B_NOT_ALLOWED for anything else.
status_t CheckOwnSocket(const std::string& path);
