// Counters of the storage layer's calls to the file system, for tests and
// benchmarks that must show how the work grows. Thread-safe (atomics).
#pragma once

#include <atomic>
#include <cstdint>

struct StorageCounters {
  std::atomic<uint64_t> listings{0};   // listxattr-style calls
  std::atomic<uint64_t> reads{0};      // getxattr-style calls
  std::atomic<uint64_t> writes{0};     // setxattr-style calls
  std::atomic<uint64_t> stats{0};      // stat-style calls
  std::atomic<uint64_t> opens{0};      // open-style calls
  std::atomic<uint64_t> dirReads{0};   // readdir-style calls

  void Reset();
};

StorageCounters& TheStorageCounters();
