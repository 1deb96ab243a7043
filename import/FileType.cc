#include "import/FileType.h"

#include <magic.h>

FileType::FileType() {
  fMagic = magic_open(MAGIC_MIME_TYPE | MAGIC_ERROR | MAGIC_NO_CHECK_COMPRESS);
  if (fMagic == nullptr) {
    fInitError = "libmagic could not start";
    return;
  }
  if (magic_load(fMagic, nullptr) != 0) {
    const char* reason = magic_error(fMagic);
    fInitError = std::string("libmagic could not load its database: ") +
                 (reason != nullptr ? reason : "unknown reason");
    magic_close(fMagic);
    fMagic = nullptr;
  }
}

FileType::~FileType() {
  if (fMagic != nullptr) magic_close(fMagic);
}

std::optional<std::string> FileType::MimeTypeOf(const std::string& path, std::string* error) const {
  if (fMagic == nullptr) {
    *error = fInitError;
    return std::nullopt;
  }
  const char* type = magic_file(fMagic, path.c_str());
  if (type == nullptr) {
    const char* reason = magic_error(fMagic);
    *error = std::string("cannot tell the file's type: ") +
             (reason != nullptr ? reason : "unknown reason");
    return std::nullopt;
  }
  return std::string(type);
}
