#include "platform/interface/DisplayBackend.h"

#include <atomic>

#include "platform/interface/DisplayId.h"

DisplayBackend& TheDisplay() {
  // Made on first use and never destroyed: threads that outlive main (a
  // window being deleted, a display thread) may still reach it.
  static DisplayBackend* const display = MakeDisplayBackend().release();
  return *display;
}

display_id NewDisplayId() {
  static std::atomic<display_id> next{1};
  return next.fetch_add(1, std::memory_order_relaxed);
}
