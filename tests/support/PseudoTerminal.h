// PseudoTerminal: a terminal for a test's child processes, as a shell gives
// them one. The slave side is in raw mode, so text comes out as written;
// it stays open for the object's life, so the terminal outlives each child.
// Read() takes what has reached the master side, waiting until it has been
// quiet for quietMs (what a child wrote arrives a moment later). Not
// thread-safe.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <string>

class PseudoTerminal {
 public:
  PseudoTerminal() {
    fMaster = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fMaster < 0 || grantpt(fMaster) != 0 || unlockpt(fMaster) != 0) return;
    std::string path = ptsname(fMaster);
    fSlave = open(path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    termios mode{};
    if (fSlave < 0 || tcgetattr(fSlave, &mode) != 0) return;
    cfmakeraw(&mode);
    if (tcsetattr(fSlave, TCSANOW, &mode) == 0) fPath = path;
  }
  ~PseudoTerminal() {
    if (fSlave >= 0) close(fSlave);
    if (fMaster >= 0) close(fMaster);
  }
  PseudoTerminal(const PseudoTerminal&) = delete;
  PseudoTerminal& operator=(const PseudoTerminal&) = delete;

  // The slave's device path; "" when the terminal could not be made.
  const std::string& Path() const { return fPath; }
  int SlaveFd() const { return fSlave; }

  // Everything read from the terminal so far.
  const std::string& Read(int quietMs = 0) {
    pollfd p{fMaster, POLLIN, 0};
    while (!fPath.empty() && poll(&p, 1, quietMs) == 1) {
      char buffer[4096];
      ssize_t n = read(fMaster, buffer, sizeof(buffer));
      if (n <= 0) break;
      fText.append(buffer, static_cast<size_t>(n));
    }
    return fText;
  }

 private:
  int fMaster = -1;
  int fSlave = -1;
  std::string fPath;
  std::string fText;
};
