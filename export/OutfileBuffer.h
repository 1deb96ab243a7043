// OutfileBuffer: gathers the output text and writes it to a sink in large
// chunks, so that no cell costs a system call of its own.
//
// Append text to Text(), then call FlushIfFull(); Flush() writes what is
// left. A write that fails or stops short ends the writing: what was written
// stays, later text is dropped, and Status() keeps the first error. The sink
// is not owned and must outlive the buffer. Not thread-safe.
#pragma once

#include <string>
#include <string_view>

#include "platform/support/SupportDefs.h"

// Where output bytes go: a file, standard output, a test's string.
class ByteSink {
 public:
  virtual ~ByteSink() = default;
  // Writes at most size bytes; returns the count written or a negative status.
  virtual ssize_t Write(const void* bytes, size_t size) = 0;
};

class OutfileBuffer {
 public:
  static constexpr size_t kChunkSize = 64 * 1024;

  explicit OutfileBuffer(ByteSink* sink);
  OutfileBuffer(const OutfileBuffer&) = delete;
  OutfileBuffer& operator=(const OutfileBuffer&) = delete;

  std::string& Text() { return fPending; }
  void Append(std::string_view text) { fPending.append(text); }

  // Writes the held text once it reaches kChunkSize.
  void FlushIfFull();
  // Writes all held text.
  void Flush();

  // B_OK while every write has succeeded.
  status_t Status() const { return fStatus; }

 private:
  ByteSink* fSink;
  std::string fPending;
  status_t fStatus = B_OK;
};
