#include "import/ProgressLine.h"

namespace {

constexpr auto kQuietTime = std::chrono::seconds(1);
constexpr auto kRedrawTime = std::chrono::milliseconds(100);

}  // namespace

ProgressLine::ProgressLine(std::FILE* out, bool enabled, std::function<Clock::time_point()> now)
    : fOut(out), fEnabled(enabled), fNow(now ? std::move(now) : [] { return Clock::now(); }),
      fStart(fNow()) {}

void ProgressLine::Show(size_t done, size_t total) {
  if (!fEnabled) return;
  const Clock::time_point now = fNow();
  if (now - fStart < kQuietTime || (fShown && now - fLastDrawn < kRedrawTime)) return;
  fLastDrawn = now;
  std::fprintf(fOut, "\rtbt-attr import: %zu / %zu files\033[K", done, total);
  std::fflush(fOut);
  fShown = true;
}

void ProgressLine::Clear() {
  if (!fShown) return;
  std::fputs("\r\033[K", fOut);
  std::fflush(fOut);
  fShown = false;
}
