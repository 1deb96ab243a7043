/*
 * Copies the storage layer's running counters and subtracts two such copies field by field; the
 * later copy's Since() takes the earlier one.
 */
#include "bench/StorageCallCount.h"

#include "platform/storage/StorageCounters.h"

// The counters are read one after another, so calls made meanwhile may show in some fields only.
StorageCallCount StorageCallCount::Now() {
  const StorageCounters& counters = TheStorageCounters();
  StorageCallCount count;
  count.listings = counters.listings;
  count.reads = counters.reads;
  count.writes = counters.writes;
  count.stats = counters.stats;
  count.opens = counters.opens;
  count.dirReads = counters.dirReads;
  return count;
}

StorageCallCount StorageCallCount::Since(const StorageCallCount& earlier) const {
  StorageCallCount delta;
  delta.listings = listings - earlier.listings;
  delta.reads = reads - earlier.reads;
  delta.writes = writes - earlier.writes;
  delta.stats = stats - earlier.stats;
  delta.opens = opens - earlier.opens;
  delta.dirReads = dirReads - earlier.dirReads;
  return delta;
}
