// BusLoop: how a bus connection is served inside someone's event loop,
// without waiting on it. The owner of the connection says, after each turn
// of its work, which descriptor to watch, whether for writing too, and how
// long until its next timeout; the loop calls the ready callback on its own
// thread when the descriptor is ready or the time has passed. Each Watch
// replaces the one before; Stop ends the watch. Used on the loop's thread
// only.
#pragma once

#include <functional>
#include <memory>

class BusLoop {
 public:
  virtual ~BusLoop() = default;
  // seconds < 0: no timeout. fd < 0: no descriptor.
  virtual void Watch(int fd, bool forWriting, double seconds) = 0;
  virtual void Stop() = 0;
};

// Makes the loop hook-up for one connection; ready is what the loop calls.
using BusLoopMaker = std::function<std::unique_ptr<BusLoop>(std::function<void()> ready)>;
