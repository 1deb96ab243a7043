// StorageCallCount: a plain copy of the storage layer's call counters, so a
// caller can take one before and one after a step and subtract. Reading the
// counters is thread-safe; the copy is a value.
#pragma once

#include <cstdint>

struct StorageCallCount {
  uint64_t listings = 0;
  uint64_t reads = 0;
  uint64_t writes = 0;
  uint64_t stats = 0;
  uint64_t opens = 0;
  uint64_t dirReads = 0;

  // The counters as they stand now.
  static StorageCallCount Now();

  // The calls made between `earlier` and this count.
  StorageCallCount Since(const StorageCallCount& earlier) const;
  uint64_t Total() const { return listings + reads + writes + stats + opens + dirReads; }
};
