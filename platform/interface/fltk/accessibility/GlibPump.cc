/*
 * Drives a GLib main context by hand from FLTK callbacks. Checks, descriptors and the timer all
 * lead to Cycle, which repeats Round until nothing is dispatched or the limit is reached; Watch
 * then turns the descriptors and timeout that the last Round stored into FLTK registrations.
 */
#include "platform/interface/fltk/accessibility/GlibPump.h"

#include <FL/Fl.H>

namespace {
// Enough to drain a burst of bus traffic; what is left waits for the next
// turn of the FLTK loop, so a busy source cannot starve the display.
constexpr int kMaxRounds = 64;

int FltkEvents(gushort events) {
  int when = 0;
  // Hang-up and error count as readable, so they wake the pump too.
  if (events & (G_IO_IN | G_IO_HUP | G_IO_ERR)) when |= FL_READ;
  if (events & G_IO_OUT) when |= FL_WRITE;
  if (events & G_IO_PRI) when |= FL_EXCEPT;
  return when;
}
}  // namespace

GlibPump::GlibPump() : fContext(g_main_context_default()) {
  fAcquired = g_main_context_acquire(fContext);
  if (!fAcquired) return;
  Fl::add_check(&GlibPump::CycleThunk, this);
  Cycle();
}

GlibPump::~GlibPump() {
  // Without the context nothing was registered, so there is nothing to undo or release.
  if (!fAcquired) return;
  Fl::remove_check(&GlibPump::CycleThunk, this);
  if (fTimerSet) Fl::remove_timeout(&GlibPump::CycleThunk, this);
  for (const auto& [fd, when] : fWatched) Fl::remove_fd(fd);
  g_main_context_release(fContext);
}

void GlibPump::CycleThunk(void* self) { static_cast<GlibPump*>(self)->Cycle(); }

void GlibPump::DescriptorReady(int, void* self) { static_cast<GlibPump*>(self)->Cycle(); }

void GlibPump::Cycle() {
  if (fInCycle) return;  // a dispatched source ran an FLTK loop of its own
  fInCycle = true;
  for (int round = 0; round < kMaxRounds && Round(); round++) {
  }
  Watch();
  fInCycle = false;
}

bool GlibPump::Round() {
  gint priority = 0;
  g_main_context_prepare(fContext, &priority);
  gint timeout = -1;
  gint needed = static_cast<gint>(fPolled.size());
  for (;;) {
    needed = g_main_context_query(fContext, priority, &timeout, fPolled.data(),
                                  static_cast<gint>(fPolled.size()));
    // The query returns how many entries it needs, even when the array is too small: with room for
    // 2 and 5 needed, it grows to 5 and asks again.
    if (needed <= static_cast<gint>(fPolled.size())) break;
    fPolled.resize(needed);
  }
  // Drops entries left from a larger earlier round, which Watch would otherwise register.
  fPolled.resize(needed);
  fTimeout = timeout;
  // A zero timeout keeps this poll from blocking; the waiting is FLTK's.
  if (!fPolled.empty()) g_poll(fPolled.data(), fPolled.size(), 0);
  if (!g_main_context_check(fContext, priority, fPolled.data(), needed)) return false;
  g_main_context_dispatch(fContext);
  return true;
}

void GlibPump::Watch() {
  std::map<int, int> wanted;
  // Entries for the same descriptor are merged, since fWatched holds one set of bits for each.
  for (const GPollFD& polled : fPolled) wanted[polled.fd] |= FltkEvents(polled.events);
  for (auto it = fWatched.begin(); it != fWatched.end();) {
    auto want = wanted.find(it->first);
    // A descriptor whose bits changed is removed here and added with the new bits by the next
    // loop.
    if (want == wanted.end() || want->second != it->second) {
      Fl::remove_fd(it->first);
      it = fWatched.erase(it);
    } else {
      ++it;
    }
  }
  for (const auto& [fd, when] : wanted) {
    if (fWatched.count(fd) != 0 || when == 0) continue;
    Fl::add_fd(fd, when, &GlibPump::DescriptorReady, this);
    fWatched[fd] = when;
  }
  if (fTimerSet) Fl::remove_timeout(&GlibPump::CycleThunk, this);
  fTimerSet = fTimeout >= 0;
  // GLib counts in milliseconds and FLTK in seconds, so 250 becomes 0.25; -1 means no timeout and
  // sets no timer.
  if (fTimerSet) Fl::add_timeout(fTimeout / 1000.0, &GlibPump::CycleThunk, this);
}
