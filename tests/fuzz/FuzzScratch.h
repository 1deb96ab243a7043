// ScratchFolder: a folder of the fuzzing process's own, for targets that
// need real files.
//
// The folder is BASE/PREFIX-PID. libFuzzer often ends a process without
// running exit handlers (a crash, a timeout, the end of a fork-mode job),
// so each new folder first removes those of the same prefix whose process
// is gone; an orderly exit removes its own. Call once, before fuzzing.
#pragma once

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

inline std::string& ScratchFolderPath() {
  static std::string path;
  return path;
}

inline std::string ScratchFolder(const std::filesystem::path& base, const std::string& prefix) {
  namespace fs = std::filesystem;
  std::error_code error;
  for (const fs::directory_entry& entry : fs::directory_iterator(base, error)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind(prefix + "-", 0) != 0) continue;
    const long pid = std::strtol(name.c_str() + prefix.size() + 1, nullptr, 10);
    if (pid > 0 && kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) {
      fs::remove_all(entry.path(), error);
    }
  }
  ScratchFolderPath() = (base / (prefix + "-" + std::to_string(getpid()))).string();
  fs::remove_all(ScratchFolderPath(), error);
  if (!fs::create_directory(ScratchFolderPath(), error)) std::abort();
  std::atexit([] {
    std::error_code ignored;
    std::filesystem::remove_all(ScratchFolderPath(), ignored);
  });
  return ScratchFolderPath();
}
