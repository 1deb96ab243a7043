// The private per-user folder that holds the launch sockets and locks.
//
// The folder is $XDG_RUNTIME_DIR/NAME when XDG_RUNTIME_DIR names an
// existing folder by an absolute path, else /tmp/NAME-UID, NAME being the
// program's launch folder (ProgramIdentity.h). It is made with mode 0700
// when missing; before every use it must be a real folder (not a link)
// owned by this process's user with mode exactly 0700, or it is refused.
// Inside, each signature has a socket and a lock file named after it.
// Thread-safe.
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

// What is at the socket's path inside the private folder.
enum class SocketPlace {
  kEmpty,      // nothing
  kOwnSocket,  // a socket of this user's: a live instance's, or a stale one
  kLeftover,   // anything else of this user's (a file, a folder, a link, a
               // named pipe): only this user can have left it in the
               // private folder, and it may be replaced
  kForeign,    // something of another user's, which is never touched
};

// *what names what was found ("a regular file", "a socket of user 0", ...).
SocketPlace ExamineSocketPlace(const std::string& path, std::string* what);

// Removes the socket or leftover at path (a folder with all it holds), so
// that a socket can be bound there; B_OK when nothing is left. *problem
// says why not otherwise.
status_t ClearSocketPlace(const std::string& path, std::string* problem);
