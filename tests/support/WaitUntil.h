// WaitUntil: the one bounded wait of the tests. Asks condition again and
// again, interval apart, until it holds or timeout has passed; whether it
// held. The condition is asked once more after the bound, so a wait that
// ran out reports what is true at its end. Runs on the caller's thread.
#pragma once

#include <chrono>
#include <thread>

template <typename Condition>
bool WaitUntil(Condition&& condition, std::chrono::milliseconds timeout,
               std::chrono::milliseconds interval = std::chrono::milliseconds(10)) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    if (condition()) return true;
    if (std::chrono::steady_clock::now() >= deadline) return condition();
    std::this_thread::sleep_for(interval);
  }
}
