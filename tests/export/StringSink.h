// StringSink: a ByteSink that keeps every byte written, for tests of what an
// export writes.
#pragma once

#include <string>

#include "export/OutfileBuffer.h"

class StringSink : public ByteSink {
 public:
  ssize_t Write(const void* bytes, size_t size) override {
    text.append(static_cast<const char*>(bytes), size);
    return static_cast<ssize_t>(size);
  }
  std::string text;
};
