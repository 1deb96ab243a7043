/*
 * Draws a progress text in place on one terminal line: both Show forms ask Due first, and fShown
 * records whether there is a line for Clear to erase.
 */
#include "import/ProgressLine.h"

namespace {

constexpr auto kQuietTime = std::chrono::seconds(1);
constexpr auto kRedrawTime = std::chrono::milliseconds(100);

}  // namespace

ProgressLine::ProgressLine(std::FILE* out, bool enabled, std::function<Clock::time_point()> now)
    : fOut(out), fEnabled(enabled), fNow(now ? std::move(now) : [] { return Clock::now(); }),
      fStart(fNow()) {}

bool ProgressLine::Due() const {
  if (!fEnabled) return false;
  const Clock::time_point now = fNow();
  // The redraw limit counts only while a line is shown, so after Clear the next Show draws without
  // waiting out the 100 ms.
  return now - fStart >= kQuietTime && !(fShown && now - fLastDrawn < kRedrawTime);
}

void ProgressLine::Show(const std::string& text) {
  if (!Due()) return;
  fLastDrawn = fNow();
  std::fprintf(fOut, "\r%s\033[K", text.c_str());
  std::fflush(fOut);
  fShown = true;
}

void ProgressLine::Show(size_t done, size_t total) {
  if (!Due()) return;
  Show("tbt-attr import: " + std::to_string(done) + " / " + std::to_string(total) + " files");
}

void ProgressLine::Clear() {
  if (!fShown) return;
  std::fputs("\r\033[K", fOut);
  std::fflush(fOut);
  fShown = false;
}
