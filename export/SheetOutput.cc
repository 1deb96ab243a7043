/*
 * Passes the bytes of a record stream through a queue to a thread that decodes them into rows and
 * lays these out into a package file. Write only queues; Finish ends the queue, joins the thread,
 * closes the book and copies the package out. Without a temporary folder there is no layout, and
 * both calls then return B_IO_ERROR.
 */
#include "export/SheetOutput.h"

#include <strings.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace {

// Stream chunks waiting for the layout thread at most.
constexpr size_t kQueuedChunks = 16;

}  // namespace

SheetOutput::SheetOutput(SheetFormat format, size_t rowsPerSheet)
    : fDecoder([this](const std::vector<SheetCell>& row) { fLayout->AddRow(row); }),
      fChunks(kQueuedChunks) {
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base != nullptr && *base != '\0' ? base : "/tmp") +
                        "/tbt-sheet-XXXXXX";
  // mkdtemp replaces the X's in pattern itself, which is then the folder's real path.
  if (mkdtemp(pattern.data()) != nullptr) {
    fFolder = pattern;
    fPackagePath = fFolder + (format == SheetFormat::kXlsx ? "/table.xlsx" : "/table.ods");
    fBook = format == SheetFormat::kXlsx ? NewXlsxBook(fPackagePath) : NewOdsBook(fPackagePath);
    fLayout = std::make_unique<SheetLayout>(*fBook, rowsPerSheet);
    // Started last, because the decoder's callback uses fLayout, which writes into fBook.
    fLayoutThread = std::thread([this] {
      std::string chunk;
      while (fChunks.Pop(&chunk)) fDecoder.Feed(chunk);
    });
  }
}

// The order matters: the thread must have ended before the layout it uses goes, the layout refers
// to the book, and the book's package lies in the folder removed last.
SheetOutput::~SheetOutput() {
  fChunks.Close();
  if (fLayoutThread.joinable()) fLayoutThread.join();
  fLayout.reset();
  fBook.reset();
  if (!fFolder.empty()) {
    std::error_code ignored;
    std::filesystem::remove_all(fFolder, ignored);
  }
}

ssize_t SheetOutput::Write(const void* bytes, size_t size) {
  if (fLayout == nullptr) return B_IO_ERROR;
  // The bytes are copied, since the layout thread reads them after this call has returned.
  if (!fChunks.Push(std::string(static_cast<const char*>(bytes), size))) return B_IO_ERROR;
  return static_cast<ssize_t>(size);
}

status_t SheetOutput::Finish(ByteSink& destination) {
  if (fLayout == nullptr) return B_IO_ERROR;
  fChunks.End();
  // Only after the join may this thread touch the decoder, the layout and the book.
  if (fLayoutThread.joinable()) fLayoutThread.join();
  // A stream that stopped inside a row is an error, not a shorter table.
  if (!fDecoder.AtRowEnd()) return B_ERROR;
  fLayout->Finish();
  if (const status_t status = fBook->Close(); status != B_OK) return status;
  std::FILE* package = std::fopen(fPackagePath.c_str(), "rb");
  if (package == nullptr) return B_IO_ERROR;
  OutfileBuffer out(&destination);
  std::string& chunk = out.Text();
  bool read = true;
  while (out.Status() == B_OK) {
    // Reads straight into the buffer's own text, then shrinks it to what was read so that Flush
    // writes no leftover bytes.
    chunk.resize(OutfileBuffer::kChunkSize);
    const size_t got = std::fread(chunk.data(), 1, chunk.size(), package);
    chunk.resize(got);
    if (got == 0) {
      read = std::ferror(package) == 0;
      break;
    }
    out.Flush();
  }
  std::fclose(package);
  if (!read) return B_IO_ERROR;
  return out.Status();
}

const char* SheetMimeType(SheetFormat format) {
  return format == SheetFormat::kXlsx
             ? "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet"
             : "application/vnd.oasis.opendocument.spreadsheet";
}

std::optional<SheetFormat> SheetFormatOfName(std::string_view name) {
  auto endsWith = [&](std::string_view ending) {
    // The name needs at least one character before the ending: "a.XLSX" matches, ".xlsx" alone
    // does not.
    return name.size() > ending.size() &&
           strncasecmp(name.data() + name.size() - ending.size(), ending.data(), ending.size()) == 0;
  };
  if (endsWith(".xlsx")) return SheetFormat::kXlsx;
  if (endsWith(".ods")) return SheetFormat::kOds;
  return std::nullopt;
}
