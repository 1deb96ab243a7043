// FltkBusLoop: the BusLoop of the display thread's FLTK loop. The watched
// descriptor is FLTK's fd callback (changed only when the descriptor or its
// events change), the timeout FLTK's timeout. Ready runs inside the loop.
// Display thread only.
#pragma once

#include <functional>
#include <memory>

#include "platform/interface/portal/BusLoop.h"

class FltkBusLoop : public BusLoop {
 public:
  explicit FltkBusLoop(std::function<void()> ready);
  ~FltkBusLoop() override;  // stops
  FltkBusLoop(const FltkBusLoop&) = delete;
  FltkBusLoop& operator=(const FltkBusLoop&) = delete;

  void Watch(int fd, bool forWriting, double seconds) override;
  void Stop() override;

  static std::unique_ptr<BusLoop> Make(std::function<void()> ready);

 private:
  static void DescriptorReady(int fd, void* self);
  static void TimeoutReached(void* self);

  std::function<void()> fReady;
  int fWatchedFd = -1;
  int fWatchedEvents = 0;
};
