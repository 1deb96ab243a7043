// Counters of the storage layer's calls to the file system, for tests and
// benchmarks that must show how the work grows. Every call the kit issues is
// counted once, whatever its outcome, before it reaches StorageCalls; a size
// query or a retry after a buffer proved too small counts as a call of its
// own. Thread-safe (atomics).
//
// What the common operations cost:
//   BNode set from a path            1 stat
//   BNode set from a listed file     1 open (1 stat more when that fails),
//                                    1 close when the node is unset
//   BEntry set from a path           none until asked
//   BEntry Exists                    1 stat
//   BEntry IsFile/IsDirectory/...    none when listed by a folder, else 1 stat
//   listing a node's names           1 listing, plus 1 read per "user.haiku." xattr
//                                    (with none, on a node reached by path
//                                    that has other "user." xattrs: 1 read)
//   GetAttrInfo then ReadAttr        1 read (a name with an xattr namespace
//                                    that is not typed: 2)
//   lookups after ListAfterMiss      as above until a name is missing (1
//                                    read); then 1 listing, and none for
//                                    each later name the node lacks
//   WriteAttr / RemoveAttr           1 write (at an offset, or to remove: 1 read first)
//   BDirectory SetTo                 1 stat; reading it: 1 open, batches, 1 close
//   BFile SetTo                      1 stat, 1 open, 1 stat of the open file
//                                    (and 1 close)
#pragma once

#include <atomic>
#include <cstdint>

struct StorageCounters {
  std::atomic<uint64_t> listings{0};   // listxattr-style calls
  std::atomic<uint64_t> reads{0};      // getxattr-style calls
  std::atomic<uint64_t> writes{0};     // setxattr- and removexattr-style calls
  std::atomic<uint64_t> stats{0};      // stat-style calls
  std::atomic<uint64_t> opens{0};      // open-style calls
  std::atomic<uint64_t> closes{0};     // descriptors released
  std::atomic<uint64_t> dirReads{0};   // readdir batches (the last one finds the end)

  // Sets every counter to zero.
  void Reset();
};

// The process's one set of counters.
StorageCounters& TheStorageCounters();
