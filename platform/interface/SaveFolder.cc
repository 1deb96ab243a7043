/*
 * Keeps the last save folder in memory under a lock and checks that it still exists each time it
 * is asked for.
 */
#include "platform/interface/SaveFolder.h"

#include <filesystem>
#include <mutex>
#include <system_error>

#include "platform/storage/HostPath.h"

namespace {

std::mutex gLock;
std::string gLastFolder;  // guarded by gLock

}  // namespace

std::string SavePanelStartFolder() {
  std::string last;
  {
    // Held only for the copy, so a slow disk check below does not block RememberSaveFolder.
    std::lock_guard<std::mutex> hold(gLock);
    last = gLastFolder;
  }
  std::error_code error;
  if (!last.empty() && std::filesystem::is_directory(last, error)) return last;
  return HostPathFor("/boot/home");
}

void RememberSaveFolder(const std::string& folder) {
  if (folder.empty()) return;
  std::lock_guard<std::mutex> hold(gLock);
  gLastFolder = folder;
}
