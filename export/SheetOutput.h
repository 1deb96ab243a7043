// SheetOutput: the spreadsheet file of an export. The stream writes the
// typed rows of NewSheetRowFormat (SheetRows.h) into it as its sink; a
// thread of its own lays them out into sheets (SheetLayout.h) of the chosen
// format as they come, a few chunks behind the stream, into a package in a
// private temporary folder, which Finish copies into the export's own
// output.
//
// Temporary files go into $TMPDIR (else /tmp) and are removed with the
// object. Write and Finish are called on one thread; not otherwise
// thread-safe.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "export/ChunkQueue.h"
#include "export/OutfileBuffer.h"
#include "export/SheetBook.h"
#include "export/SheetLayout.h"
#include "export/SheetRows.h"

enum class SheetFormat { kXlsx, kOds };

// The MIME type a spreadsheet file is typed with.
const char* SheetMimeType(SheetFormat format);
// The format a file name's ending asks for: ".xlsx" or ".ods", in any case.
std::optional<SheetFormat> SheetFormatOfName(std::string_view name);

class SheetOutput : public ByteSink {
 public:
  explicit SheetOutput(SheetFormat format, size_t rowsPerSheet = kSheetRowLimit);
  ~SheetOutput() override;
  SheetOutput(const SheetOutput&) = delete;
  SheetOutput& operator=(const SheetOutput&) = delete;

  ssize_t Write(const void* bytes, size_t size) override;

  // Completes the spreadsheet and copies it into destination: B_OK, or what
  // kept it from being written whole.
  status_t Finish(ByteSink& destination);

 private:
  std::string fFolder;
  std::string fPackagePath;
  std::unique_ptr<SheetBook> fBook;
  std::unique_ptr<SheetLayout> fLayout;
  SheetRowDecoder fDecoder;  // on the layout thread
  ChunkQueue fChunks;
  std::thread fLayoutThread;
};
