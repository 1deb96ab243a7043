#include "platform/storage/NodeStamp.h"

#include <linux/magic.h>
#include <sys/vfs.h>
#include <time.h>

#include "platform/storage/StorageCounters.h"

namespace {

constexpr int64_t kNanosecondsPerSecond = 1000000000;

int64_t Nanoseconds(const struct timespec& time) {
  return static_cast<int64_t>(time.tv_sec) * kNanosecondsPerSecond + time.tv_nsec;
}

// Local file systems that keep change times to the nanosecond and set them
// at every change of a node, its attributes included. Network and layered
// file systems are left out: their change times may come from elsewhere.
bool KeepsExactChangeTimes(long type) {
  switch (type) {
    case EXT4_SUPER_MAGIC:  // ext2, ext3 and ext4 alike: seconds are told below
    case XFS_SUPER_MAGIC:
    case BTRFS_SUPER_MAGIC:
    case TMPFS_MAGIC:
    case F2FS_SUPER_MAGIC:
      return true;
    default:
      return false;
  }
}

// The device this thread asked statfs about last, and its answer.
struct AskedDevice {
  bool known = false;
  uint64_t device = 0;
  bool exact = false;
};

}  // namespace

NodeStamp StampOfStat(const struct stat& info) {
  NodeStamp stamp;
  stamp.device = static_cast<uint64_t>(info.st_dev);
  stamp.inode = static_cast<uint64_t>(info.st_ino);
  stamp.size = static_cast<int64_t>(info.st_size);
  stamp.modified = Nanoseconds(info.st_mtim);
  stamp.changed = Nanoseconds(info.st_ctim);
  return stamp;
}

status_t GetNodeStamp(const BEntry& entry, NodeStamp* stamp) {
  struct stat info;
  const status_t status = entry.GetStat(&info);
  if (status != B_OK) return status;
  *stamp = StampOfStat(info);
  return B_OK;
}

int64_t ChangeTimeClockNow() {
  struct timespec now;
  clock_gettime(CLOCK_REALTIME_COARSE, &now);
  return Nanoseconds(now);
}

bool ChangeTimeIsExact(StorageNode node, const NodeStamp& stamp, int64_t clockBefore) {
  thread_local AskedDevice asked;
  if (!asked.known || asked.device != stamp.device) {
    struct statfs info;
    TheStorageCounters().stats++;
    if (TheStorageCalls().StatFileSystem(node, &info) != 0) return false;
    asked = {true, stamp.device, KeepsExactChangeTimes(static_cast<long>(info.f_type))};
  }
  if (!asked.exact) return false;
  // A later change is stamped at the coarse clock or after it: past
  // clockBefore, so past a change time before it. Whole seconds may be
  // all the file system keeps; then the whole second must have passed.
  const bool wholeSeconds = stamp.changed % kNanosecondsPerSecond == 0;
  return stamp.changed + (wholeSeconds ? kNanosecondsPerSecond : 0) < clockBefore;
}
