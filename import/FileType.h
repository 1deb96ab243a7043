// FileType: a file's MIME type as the desktop's file managers show it, for
// "BEOS:TYPE" ('MIMS'): the shared MIME database (shared-mime-info) through
// GIO's content-type guess, from the file's name and, where the name leaves
// it open (no known ending, or one several types share), its first 4 KiB,
// as `gio info` reads them. The database is loaded when the object is made;
// a process that forks afterwards shares it. Thread-safe (GIO locks the
// database itself).
#pragma once

#include <optional>
#include <string>

class FileType {
 public:
  FileType();
  FileType(const FileType&) = delete;
  FileType& operator=(const FileType&) = delete;

  // Empty when the database loaded; else why not.
  const std::string& InitError() const { return fInitError; }

  // The MIME type ("audio/mpeg", "audio/x-opus+ogg"); nullopt with *error
  // set when the file cannot be read. Follows no symbolic link.
  std::optional<std::string> MimeTypeOf(const std::string& path, std::string* error) const;

 private:
  std::string fInitError;
};
