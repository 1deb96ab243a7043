// ProgressLine: the "files done / total" line a long import shows on a
// terminal. Nothing shows when the stream is not a terminal, nor during the
// first second (short runs stay quiet); then the line is redrawn in place at
// most ten times a second. Clear erases it, before another line is written
// and at the end. The clock is given, so that tests need not wait. Not
// thread-safe: the thread that reports the files draws the line.
#pragma once

#include <chrono>
#include <cstdio>
#include <functional>

class ProgressLine {
 public:
  using Clock = std::chrono::steady_clock;

  // enabled: whether out is a terminal. now: the clock (Clock::now when
  // none is given).
  ProgressLine(std::FILE* out, bool enabled, std::function<Clock::time_point()> now = nullptr);

  void Show(size_t done, size_t total);
  void Clear();

 private:
  std::FILE* fOut;
  bool fEnabled;
  std::function<Clock::time_point()> fNow;
  Clock::time_point fStart;
  Clock::time_point fLastDrawn{};
  bool fShown = false;
};
