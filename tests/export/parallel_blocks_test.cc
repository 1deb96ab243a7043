// ForEachBlock, the export engine's way of reading files on a few threads:
// where it can use one thread only, work still sees the blocks it was asked
// for, each index in exactly one of them.
#include <gtest/gtest.h>
#include <sched.h>

#include <algorithm>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/support/ParallelBlocks.h"

namespace {

using Block = std::pair<size_t, size_t>;

// The blocks work was called with, in order of their start.
std::vector<Block> BlocksSeen(size_t count, size_t blockSize) {
  std::mutex lock;
  std::vector<Block> seen;
  ForEachBlock(count, blockSize, [&](size_t begin, size_t end) {
    std::lock_guard<std::mutex> hold(lock);
    seen.emplace_back(begin, end);
  });
  std::sort(seen.begin(), seen.end());
  return seen;
}

// Narrows the calling thread to one processor for its lifetime, so that
// ForEachBlock finds no processor for a second thread.
class OneProcessor {
 public:
  OneProcessor() {
    sched_getaffinity(0, sizeof fBefore, &fBefore);
    cpu_set_t one;
    CPU_ZERO(&one);
    for (int cpu = 0; cpu < CPU_SETSIZE; cpu++) {
      if (CPU_ISSET(cpu, &fBefore)) {
        CPU_SET(cpu, &one);
        break;
      }
    }
    fNarrowed = sched_setaffinity(0, sizeof one, &one) == 0;
  }
  ~OneProcessor() { sched_setaffinity(0, sizeof fBefore, &fBefore); }
  bool Narrowed() const { return fNarrowed; }

 private:
  cpu_set_t fBefore;
  bool fNarrowed = false;
};

struct BlockCase {
  const char* name;
  size_t count;
  size_t blockSize;
  std::vector<Block> blocks;
};

const BlockCase kCases[] = {
    {"SeveralBlocksAndAShortLast", 10, 3, {{0, 3}, {3, 6}, {6, 9}, {9, 10}}},
    {"WholeBlocks", 8, 4, {{0, 4}, {4, 8}}},
    {"OneBlock", 2, 5, {{0, 2}}},
    {"NothingToDo", 0, 4, {}},
};

class ForEachBlockTest : public testing::TestWithParam<BlockCase> {};

TEST_P(ForEachBlockTest, WorkSeesTheBlocksAskedForOnOneThread) {
  OneProcessor one;
  ASSERT_TRUE(one.Narrowed());
  EXPECT_EQ(GetParam().blocks, BlocksSeen(GetParam().count, GetParam().blockSize));
}

INSTANTIATE_TEST_SUITE_P(Ranges, ForEachBlockTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<BlockCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
