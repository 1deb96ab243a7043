// FileType: a file's MIME type from its contents, with libmagic, for
// "BEOS:TYPE" ('MIMS'). The magic database is loaded once, when the object
// is made; a process that forks afterwards shares it. Not thread-safe: one
// lookup at a time per object.
#pragma once

#include <optional>
#include <string>

struct magic_set;

class FileType {
 public:
  FileType();
  ~FileType();
  FileType(const FileType&) = delete;
  FileType& operator=(const FileType&) = delete;

  // Empty when the database loaded; else why not.
  const std::string& InitError() const { return fInitError; }

  // The MIME type ("audio/mpeg"); nullopt with *error set when the file
  // cannot be read or typed. Follows no symbolic link.
  std::optional<std::string> MimeTypeOf(const std::string& path, std::string* error) const;

 private:
  magic_set* fMagic = nullptr;
  std::string fInitError;
};
