// ProgressLine: the line a long run of tbt-attr shows on a terminal, saying
// how far it is. Nothing shows when the stream is not a terminal (or should
// not take the line), nor during the first second (short runs stay quiet);
// then the line is redrawn in place at most ten times a second. Clear erases
// it, before another line is written and at the end (the destructor clears
// too). The clock is given, so that tests need not wait. Not thread-safe:
// the thread that reports the progress draws the line.
#pragma once

#include <chrono>
#include <cstdio>
#include <functional>
#include <string>

class ProgressLine {
 public:
  using Clock = std::chrono::steady_clock;

  // enabled: whether out is a terminal that may show the line. now: the
  // clock (Clock::now when none is given).
  ProgressLine(std::FILE* out, bool enabled, std::function<Clock::time_point()> now = nullptr);
  ~ProgressLine() { Clear(); }
  ProgressLine(const ProgressLine&) = delete;
  ProgressLine& operator=(const ProgressLine&) = delete;

  // Whether a line drawn now would show: callers make its text only then.
  bool Due() const;
  // Draws text as the line when it is due.
  void Show(const std::string& text);
  // The import's line: "tbt-attr import: DONE / TOTAL files".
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
