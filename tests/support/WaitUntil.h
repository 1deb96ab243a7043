// WaitUntil: the one bounded wait of the tests. Asks condition again and
// again, interval apart, until it holds or timeout has passed; whether it
// held. On a busy machine the bound grows: when timeout has passed, the
// machine's pace is measured (MachinePace, 1 on a quiet machine) and the
// wait goes on until timeout times that pace has passed. The condition is
// asked once more after the bound, so a wait that ran out reports what is
// true at its end. Runs on the caller's thread.
#pragma once

#include <chrono>
#include <thread>

#include "tests/support/MachinePace.h"

template <typename Condition>
bool WaitUntil(Condition&& condition, std::chrono::milliseconds timeout,
               std::chrono::milliseconds interval = std::chrono::milliseconds(10)) {
  auto deadline = std::chrono::steady_clock::now() + timeout;
  bool paced = false;
  for (;;) {
    if (condition()) return true;
    if (std::chrono::steady_clock::now() >= deadline) {
      if (paced) return condition();
      paced = true;
      deadline += timeout * (MachinePace() - 1);
      continue;
    }
    std::this_thread::sleep_for(interval);
  }
}
