/*
 * Builds an archive with libzip, which reads the entries' sources only inside zip_close. Start
 * runs zip_close on the writer thread, where it pulls the streamed entry's chunks from a queue
 * that Write fills. Finish ends the queue, joins the thread and reports the outcome. All entries
 * must be added before Start, because the archive belongs to the writer thread until the join.
 */
#include "export/StreamedZip.h"

#include <zip.h>

#include <cstring>
#include <utility>

#include "export/ChunkQueue.h"

namespace {

// Chunks queued for the compressor at most, so memory stays flat.
constexpr size_t kQueuedChunks = 8;
// What trades size for speed best on large tables.
constexpr zip_uint32_t kDeflateLevel = 1;

// What every source of ours answers alike: a source of unknown size that
// needs no opening or closing and reports a failed read as its error.
zip_int64_t AnswerCommon(void* data, zip_source_cmd_t cmd) {
  switch (cmd) {
    case ZIP_SOURCE_OPEN:
    case ZIP_SOURCE_CLOSE:
    case ZIP_SOURCE_FREE:
      return 0;
    case ZIP_SOURCE_STAT:
      // Leaves every field marked as not valid, which is how libzip learns that the size is
      // unknown.
      zip_stat_init(static_cast<zip_stat_t*>(data));
      return sizeof(zip_stat_t);
    case ZIP_SOURCE_ERROR: {
      int* codes = static_cast<int*>(data);  // libzip's error, then the system's
      codes[0] = ZIP_ER_READ;
      codes[1] = 0;
      return 2 * sizeof(int);
    }
    case ZIP_SOURCE_SUPPORTS:
      // Seeking is not offered, so libzip reads the source once from front to back; the -1 ends
      // the argument list.
      return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE,
                                            ZIP_SOURCE_STAT, ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE,
                                            -1);
    default:
      return -1;
  }
}

}  // namespace

// Shared by both threads: the queue links them, current and offset belong to the writer thread,
// and failed is handed over by the join in Finish.
struct StreamedZip::Stream {
  ChunkQueue chunks{kQueuedChunks};
  std::string current;
  size_t offset = 0;     // into current
  bool failed = false;   // the archive's writing stopped; read after the writer ended

  static zip_int64_t Callback(void* self, void* data, zip_uint64_t length, zip_source_cmd_t cmd) {
    auto* stream = static_cast<Stream*>(self);
    if (cmd == ZIP_SOURCE_READ) return stream->Read(static_cast<char*>(data), length);
    return AnswerCommon(data, cmd);
  }

  zip_int64_t Read(char* data, zip_uint64_t length) {
    // A read never crosses a chunk: a 10-byte chunk read 4 bytes at a time gives 4, 4 and 2, and
    // the next read waits for another chunk. Returning 0 tells libzip that the entry is complete.
    if (offset == current.size()) {
      if (!chunks.Pop(&current)) return 0;
      offset = 0;
    }
    const size_t count = std::min<size_t>(length, current.size() - offset);
    std::memcpy(data, current.data() + offset, count);
    offset += count;
    return static_cast<zip_int64_t>(count);
  }
};

// Belongs to its libzip source once that exists and deletes itself when the source is freed,
// whether the archive was written or discarded.
struct StreamedZip::Later {
  std::function<std::string()> make;
  std::string text;
  size_t offset = 0;

  static zip_int64_t Callback(void* self, void* data, zip_uint64_t length, zip_source_cmd_t cmd) {
    auto* later = static_cast<Later*>(self);
    switch (cmd) {
      case ZIP_SOURCE_OPEN:
        // Runs on the writer thread when libzip reaches this entry, so an entry added after the
        // streamed one can use totals known only at the stream's end.
        later->text = later->make();
        later->offset = 0;
        return 0;
      case ZIP_SOURCE_READ: {
        const size_t count = std::min<size_t>(length, later->text.size() - later->offset);
        std::memcpy(data, later->text.data() + later->offset, count);
        later->offset += count;
        return static_cast<zip_int64_t>(count);
      }
      case ZIP_SOURCE_FREE:
        delete later;
        return 0;
      default:
        return AnswerCommon(data, cmd);
    }
  }
};

StreamedZip::StreamedZip(const std::string& path) {
  int error = 0;
  fArchive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  if (fArchive == nullptr) fStatus = B_IO_ERROR;
}

StreamedZip::~StreamedZip() {
  // Destroying a joinable thread would terminate the process, and the writer can return only once
  // the queue has ended; Finish sees to both.
  if (fWriter.joinable()) Finish();
  // Still set only when zip_close did not succeed or never ran. The stream is deleted after it, as
  // the archive's source points to it.
  if (fArchive != nullptr) zip_discard(fArchive);
  delete fStream;
}

bool StreamedZip::Add(const char* name, zip_source* source, bool deflate) {
  if (source == nullptr) return false;
  const zip_int64_t index = zip_file_add(fArchive, name, source, ZIP_FL_ENC_UTF_8);
  if (index < 0) {
    // libzip takes the source over only when the entry is added; after a failure it is still ours
    // to free.
    zip_source_free(source);
    return false;
  }
  const auto entry = static_cast<zip_uint64_t>(index);
  return zip_set_file_compression(fArchive, entry, deflate ? ZIP_CM_DEFLATE : ZIP_CM_STORE,
                                  deflate ? kDeflateLevel : 0) == 0;
}

bool StreamedZip::AddStored(const char* name, std::string_view bytes) {
  if (fArchive == nullptr) return false;
  // libzip reads the bytes long after this call, so it gets a copy; the last argument, 1, makes it
  // release the copy with free, hence malloc. The extra byte avoids a request for zero bytes.
  void* copy = std::malloc(bytes.size() + 1);
  std::memcpy(copy, bytes.data(), bytes.size());
  return Add(name, zip_source_buffer(fArchive, copy, bytes.size(), 1), false);
}

bool StreamedZip::AddDeflated(const char* name, std::string_view bytes) {
  if (fArchive == nullptr) return false;
  void* copy = std::malloc(bytes.size() + 1);
  std::memcpy(copy, bytes.data(), bytes.size());
  return Add(name, zip_source_buffer(fArchive, copy, bytes.size(), 1), true);
}

bool StreamedZip::AddStreamed(const char* name) {
  if (fArchive == nullptr || fStream != nullptr) return false;
  // Stays owned by this object, unlike a Later, because Finish reads failed after libzip has freed
  // the source.
  fStream = new Stream;
  return Add(name, zip_source_function(fArchive, Stream::Callback, fStream), true);
}

bool StreamedZip::AddLater(const char* name, std::function<std::string()> text) {
  if (fArchive == nullptr) return false;
  auto* later = new Later{std::move(text), {}, 0};
  zip_source* source = zip_source_function(fArchive, Later::Callback, later);
  if (source == nullptr) delete later;
  return Add(name, source, true);
}

void StreamedZip::Start() {
  if (fArchive == nullptr || fStream == nullptr) return;
  fWriter = std::thread([this] {
    if (zip_close(fArchive) == 0) {
      // A successful zip_close has freed the archive; after a failed one it still exists and the
      // destructor discards it.
      fArchive = nullptr;
    } else {
      fStream->failed = true;
    }
    // Nothing reads the queue any more, so a Write waiting for room must be let go with a failure.
    fStream->chunks.Close();
  });
}

bool StreamedZip::Write(std::string text) {
  if (fStream == nullptr || !fWriter.joinable()) return false;
  return fStream->chunks.Push(std::move(text));
}

status_t StreamedZip::Finish() {
  // Without a running writer there is no archive to complete: the error from opening is returned,
  // or B_ERROR if Start did not run or Finish already has.
  if (!fWriter.joinable()) return fStatus == B_OK ? B_ERROR : fStatus;
  fStream->chunks.End();
  fWriter.join();
  if (fStream->failed) return B_IO_ERROR;
  return fStatus;
}
