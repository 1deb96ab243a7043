/*
 * Looks at the environment and the file system afresh on each call, and connects to nothing.
 */
#include "platform/interface/SessionBus.h"

#include <sys/stat.h>

#include <cstdlib>
#include <string>

bool HaveSessionBus() {
  const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  // An empty address counts as unset and falls through to the socket test.
  if (address != nullptr && address[0] != '\0') return true;
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime == nullptr || runtime[0] == '\0') return false;
  struct stat info;
  std::string socket = std::string(runtime) + "/bus";
  return stat(socket.c_str(), &info) == 0 && S_ISSOCK(info.st_mode);
}
