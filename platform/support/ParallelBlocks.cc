#include "platform/support/ParallelBlocks.h"

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <system_error>
#include <thread>
#include <vector>

namespace {

// The processors this process may run on: fewer than the machine has when
// its affinity is narrowed (taskset, a container's CPU set), where more
// threads than that would only take turns.
size_t UsableProcessors() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0) {
    return static_cast<size_t>(CPU_COUNT(&set));
  }
  return std::max(1u, std::thread::hardware_concurrency());
}

}  // namespace

void ForEachBlock(size_t count, size_t blockSize,
                  const std::function<void(size_t begin, size_t end)>& work) {
  if (count == 0) return;
  if (blockSize == 0) blockSize = 1;
  const size_t blocks = (count + blockSize - 1) / blockSize;
  const size_t threads =
      std::min<size_t>({blocks, UsableProcessors(), kMaxWorkers});
  std::atomic<size_t> next{0};
  auto takeBlocks = [&] {
    for (size_t b = next++; b < blocks; b = next++)
      work(b * blockSize, std::min(count, (b + 1) * blockSize));
  };
  // With one thread the loop below starts none: the caller takes every
  // block, in order.
  std::vector<std::thread> helpers;
  for (size_t i = 1; i < threads; i++) {
    try {
      helpers.emplace_back(takeBlocks);
    } catch (const std::system_error&) {
      break;  // the threads already running take its blocks
    }
  }
  takeBlocks();
  for (std::thread& helper : helpers) helper.join();
}
