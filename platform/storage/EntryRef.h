// entry_ref: a value naming one directory entry.
//
// On Linux an entry is named by its absolute path text, kept exactly as
// given (a "/boot/home/..." text is mapped only when the file system is
// reached, see HostPath.h). Refs are plain values: copy and compare freely.
#pragma once

#include <string>

struct entry_ref {
  entry_ref() = default;
  explicit entry_ref(std::string path) : fPath(std::move(path)) {}

  // The path text; "" for a ref that names nothing.
  const char* Path() const { return fPath.c_str(); }
  bool IsSet() const { return !fPath.empty(); }

  bool operator==(const entry_ref& other) const { return fPath == other.fPath; }
  bool operator!=(const entry_ref& other) const { return fPath != other.fPath; }

 private:
  std::string fPath;
};
