// ForEachBlock: runs work over the index range [0, count) in blocks of
// blockSize, on up to kMaxWorkers threads when there is more than one block.
//
// Each call of work gets one block [begin, end) and must touch only what
// belongs to those indices; blocks run in no particular order, so callers
// that need an order merge the blocks' results by index afterwards. The call
// returns when every block is done. When no further thread can be started
// the threads already running take the remaining blocks.
#pragma once

#include <cstddef>
#include <functional>

inline constexpr size_t kMaxWorkers = 8;

void ForEachBlock(size_t count, size_t blockSize,
                  const std::function<void(size_t begin, size_t end)>& work);
