/*
 * Keeps one process-wide set of counters, built on first use, and zeroes each separately.
 */
#include "platform/storage/StorageCounters.h"

void StorageCounters::Reset() {
  listings = 0;
  reads = 0;
  writes = 0;
  stats = 0;
  opens = 0;
  closes = 0;
  dirReads = 0;
}

StorageCounters& TheStorageCounters() {
  static StorageCounters counters;
  return counters;
}
