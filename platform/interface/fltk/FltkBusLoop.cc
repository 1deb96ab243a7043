/*
 * Turns the watched descriptor and the timeout into calls of fReady from the FLTK loop.
 */
#include "platform/interface/fltk/FltkBusLoop.h"

#include <FL/Fl.H>

#include <utility>

FltkBusLoop::FltkBusLoop(std::function<void()> ready) : fReady(std::move(ready)) {}

FltkBusLoop::~FltkBusLoop() { Stop(); }

std::unique_ptr<BusLoop> FltkBusLoop::Make(std::function<void()> ready) {
  return std::make_unique<FltkBusLoop>(std::move(ready));
}

void FltkBusLoop::Watch(int fd, bool forWriting, double seconds) {
  int when = FL_READ | (forWriting ? FL_WRITE : 0);
  if (fd != fWatchedFd || when != fWatchedEvents) {
    if (fWatchedFd >= 0) Fl::remove_fd(fWatchedFd);
    fWatchedFd = fd;
    fWatchedEvents = when;
    if (fd >= 0) Fl::add_fd(fd, when, &FltkBusLoop::DescriptorReady, this);
  }
  // FLTK timeouts add up, so the old one goes before each new one; negative seconds leave none
  // running.
  Fl::remove_timeout(&FltkBusLoop::TimeoutReached, this);
  if (seconds >= 0) Fl::add_timeout(seconds, &FltkBusLoop::TimeoutReached, this);
}

void FltkBusLoop::Stop() {
  Fl::remove_timeout(&FltkBusLoop::TimeoutReached, this);
  if (fWatchedFd >= 0) Fl::remove_fd(fWatchedFd);
  // Forgetting the descriptor makes a later Watch on the same number register it again instead of
  // taking it as unchanged.
  fWatchedFd = -1;
  fWatchedEvents = 0;
}

void FltkBusLoop::DescriptorReady(int, void* self) { static_cast<FltkBusLoop*>(self)->fReady(); }

void FltkBusLoop::TimeoutReached(void* self) { static_cast<FltkBusLoop*>(self)->fReady(); }
