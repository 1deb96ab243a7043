// NodeStamp: what tells that a node is the same and unchanged since it was
// last looked at: its device, inode, size, modification and change time.
// Setting or removing an attribute, writing the file or replacing it by
// another of the same name all give another stamp, on file systems that
// keep exact change times (see ChangeTimeIsExact below).
//
// GetNodeStamp costs one lstat (counted in StorageCounters). Plain values
// and pure functions, thread-safe; ChangeTimeIsExact keeps, per thread, the
// answer for the device it asked about last.
#pragma once

#include <sys/stat.h>

#include <cstdint>

#include "platform/storage/BEntry.h"
#include "platform/storage/StorageCalls.h"

struct NodeStamp {
  uint64_t device = 0;
  uint64_t inode = 0;
  int64_t size = 0;
  int64_t modified = 0;  // nanoseconds since the epoch
  int64_t changed = 0;

  bool operator==(const NodeStamp&) const = default;
};

NodeStamp StampOfStat(const struct stat& info);

// The stamp of the node the entry names now (a link is the link).
status_t GetNodeStamp(const BEntry& entry, NodeStamp* stamp);

// The realtime clock as the kernel stamps change times with it (its coarse
// reading); nanoseconds since the epoch.
int64_t ChangeTimeClockNow();

// Whether a change made after clockBefore (a ChangeTimeClockNow taken
// before the stamp was) is sure to give the node another stamp: its file
// system is a local one whose change times are kept exactly, and its change
// time lies far enough before that clock reading that any later change
// time differs from it (a change time without nanoseconds may come from a
// file system that keeps whole seconds only). node is the stamped node
// (its descriptor, else its path), asked with statfs when its device is not
// the one this thread asked about last.
bool ChangeTimeIsExact(StorageNode node, const NodeStamp& stamp, int64_t clockBefore);
