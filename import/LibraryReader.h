// LibraryReader: the ContentReader over the libraries. Every regular file
// gets its MIME type as "BEOS:TYPE" (FileType); audio, images, PDF
// documents, office documents, e-books and videos get what AudioTags,
// PhotoData, DocumentInfo, OfficeDocument, EbookInfo and VideoInfo read,
// chosen by FileKind. A file of such a kind that its library cannot read is an error
// for the whole file, and so is one whose first 64 KiB (or all of it) are
// zero bytes, before any library searches it for a header. Only reads. The libraries run in the calling process:
// wrap it in a ForkedReader so a damaged file cannot take the caller down.
// Safe on several threads for different files.
#pragma once

#include <string>

#include "import/ContentReader.h"
#include "import/FileType.h"

class LibraryReader : public ContentReader {
 public:
  LibraryReader() = default;

  // Empty when every library is ready; else why not.
  const std::string& InitError() const { return fFileType.InitError(); }

  ReadOutcome Read(const std::string& path) const override;

 private:
  FileType fFileType;
};
