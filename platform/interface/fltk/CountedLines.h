// CountedLines: a list widget whose lines change only through code that
// counts each change. Whoever mirrors the list (the accessibility objects)
// compares the count instead of reading every line at every turn of the
// loop. Display thread only.
#pragma once

#include <cstdint>

class CountedLines {
 public:
  virtual ~CountedLines() = default;
  // Grows each time the lines change.
  virtual uint64_t LinesGeneration() const = 0;
};
