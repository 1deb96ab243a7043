// tbt-window-watch: how the screen of an X display answers, for the
// benchmark's look at the window during a long export. It reads the
// screen's pixels itself (XGetImage, every millisecond), so the figures do
// not include the start of a screenshot tool.
//
//   tbt-window-watch press X Y  RX RY RW RH  TIMEOUT
//     Presses the left button at (X, Y) (XTest) and prints the seconds until
//     the region RX,RY RWxRH looks different from before the press; then
//     moves the pointer away with the button held and releases it there,
//     so that no click is made.
//   tbt-window-watch changes  RX RY RW RH  TIMEOUT
//     Watches the region until it has not changed for two seconds after its
//     first change (or TIMEOUT passes) and prints how many looks it had and
//     the longest time between two changes.
//
// Uses $DISPLAY. Exit status 0 when measured, 1 on a timeout or a failure.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct ScreenArea {
  int x, y;
  unsigned width, height;
};

// The region's pixels, row by row.
std::vector<unsigned long> Look(Display* display, const ScreenArea& r) {
  std::vector<unsigned long> pixels;
  XImage* image = XGetImage(display, DefaultRootWindow(display), r.x, r.y, r.width, r.height,
                            AllPlanes, ZPixmap);
  if (image == nullptr) return pixels;
  pixels.reserve(static_cast<size_t>(r.width) * r.height);
  for (unsigned y = 0; y < r.height; y++) {
    for (unsigned x = 0; x < r.width; x++) pixels.push_back(XGetPixel(image, int(x), int(y)));
  }
  XDestroyImage(image);
  return pixels;
}

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

void Pause() { std::this_thread::sleep_for(std::chrono::milliseconds(1)); }

int Press(Display* display, int x, int y, const ScreenArea& region, double timeout) {
  XTestFakeMotionEvent(display, -1, x, y, CurrentTime);
  XSync(display, False);
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  const std::vector<unsigned long> before = Look(display, region);
  const Clock::time_point start = Clock::now();
  XTestFakeButtonEvent(display, 1, True, CurrentTime);
  XSync(display, False);
  int status = 1;
  while (Seconds(Clock::now() - start) < timeout) {
    if (Look(display, region) != before) {
      std::printf("%.6f\n", Seconds(Clock::now() - start));
      status = 0;
      break;
    }
    Pause();
  }
  // Away with the button held, then released there: no click.
  XTestFakeMotionEvent(display, -1, 5, 5, CurrentTime);
  XSync(display, False);
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  XTestFakeButtonEvent(display, 1, False, CurrentTime);
  XSync(display, False);
  return status;
}

int Changes(Display* display, const ScreenArea& region, double timeout) {
  std::vector<unsigned long> last = Look(display, region);
  const Clock::time_point start = Clock::now();
  Clock::time_point changed = start;
  bool anyChange = false;
  int looks = 1;
  double longest = 0;
  while (Seconds(Clock::now() - start) < timeout) {
    std::vector<unsigned long> now = Look(display, region);
    const Clock::time_point at = Clock::now();
    if (now != last) {
      if (anyChange && Seconds(at - changed) > longest) longest = Seconds(at - changed);
      anyChange = true;
      changed = at;
      looks++;
      last = std::move(now);
    } else if (anyChange && Seconds(at - changed) > 2.0) {
      std::printf("looks=%d longest_unchanged=%.6f\n", looks, longest);
      return 0;
    }
    Pause();
  }
  std::printf("looks=%d longest_unchanged=%.6f\n", looks, longest);
  return anyChange ? 0 : 1;
}

int Usage() {
  std::fprintf(stderr,
               "usage: tbt-window-watch press X Y RX RY RW RH TIMEOUT\n"
               "       tbt-window-watch changes RX RY RW RH TIMEOUT\n");
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage();
  const std::string mode = argv[1];
  std::vector<double> numbers;
  for (int i = 2; i < argc; i++) {
    char* end = nullptr;
    numbers.push_back(std::strtod(argv[i], &end));
    if (end == argv[i] || *end != '\0') return Usage();
  }
  const size_t first = mode == "press" ? 2 : 0;
  if ((mode != "press" && mode != "changes") || numbers.size() != first + 5) return Usage();
  const ScreenArea region{int(numbers[first]), int(numbers[first + 1]),
                      unsigned(numbers[first + 2]), unsigned(numbers[first + 3])};
  if (region.width == 0 || region.height == 0) return Usage();
  const double timeout = numbers[first + 4];
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "tbt-window-watch: cannot open display\n");
    return 1;
  }
  const int status = mode == "press"
                         ? Press(display, int(numbers[0]), int(numbers[1]), region, timeout)
                         : Changes(display, region, timeout);
  XCloseDisplay(display);
  return status;
}
