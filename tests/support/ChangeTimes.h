// WaitPastChangeTimes: waits until the kernel's coarse clock has passed the
// change time of each path (by a whole second when it has no nanoseconds),
// so that the files' values count as settled: what the collection reads of
// them is kept, and any later change gives them another change time. Fails
// the test when the bounded wait runs out. Header-only; the caller's thread.
#pragma once

#include <sys/stat.h>
#include <time.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/WaitUntil.h"

inline void WaitPastChangeTimes(const std::vector<std::string>& paths) {
  constexpr int64_t kSecond = 1000000000;
  int64_t latest = 0;
  for (const std::string& path : paths) {
    struct stat info;
    ASSERT_EQ(0, lstat(path.c_str(), &info)) << path;
    int64_t changed = int64_t{info.st_ctim.tv_sec} * kSecond + info.st_ctim.tv_nsec;
    if (changed % kSecond == 0) changed += kSecond;
    if (changed > latest) latest = changed;
  }
  const bool passed = WaitUntil(
      [latest] {
        struct timespec now;
        clock_gettime(CLOCK_REALTIME_COARSE, &now);
        return int64_t{now.tv_sec} * kSecond + now.tv_nsec > latest;
      },
      std::chrono::milliseconds(5000), std::chrono::milliseconds(1));
  EXPECT_TRUE(passed) << "the clock did not pass the files' change times";
}
