// GlibPump: runs GLib's default main context inside the FLTK event loop of
// the display thread.
//
// The AT-SPI bridge talks to the bus through sources on GLib's default
// context; the pump owns that context for the display thread and lets FLTK
// wait on its file descriptors and timeout, so GLib's sources are served
// whenever the display thread waits, without a thread or a polling timer of
// their own. Before each FLTK wait, and whenever one of its descriptors or
// its timeout fires, the pump runs the context until nothing is ready (a
// bounded number of rounds) and then hands FLTK the context's descriptors
// again. Display thread only; one pump at a time.
#pragma once

#include <glib.h>

#include <map>
#include <vector>

class GlibPump {
 public:
  // Acquires the default context for the calling thread and starts serving
  // it; false when another thread owns the context (then nothing is served).
  GlibPump();
  ~GlibPump();  // stops watching and releases the context
  GlibPump(const GlibPump&) = delete;
  GlibPump& operator=(const GlibPump&) = delete;

  bool Running() const { return fAcquired; }
  // Serves what is ready now and watches again; called by FLTK.
  void Cycle();

 private:
  static void CycleThunk(void* self);
  static void DescriptorReady(int fd, void* self);
  // One prepare, query, poll without waiting, check and dispatch; true when
  // something was dispatched.
  bool Round();
  void Watch();

  GMainContext* fContext;
  bool fAcquired = false;
  bool fInCycle = false;
  std::vector<GPollFD> fPolled;
  gint fTimeout = -1;
  std::map<int, int> fWatched;  // descriptor -> FLTK's FL_READ / FL_WRITE / FL_EXCEPT bits
  bool fTimerSet = false;
};
