// DisplayThread: the one thread that owns the X connection and every FLTK
// call of the process.
//
// Start() opens the X display named by $DISPLAY on a new thread and returns
// once the display is open (B_OK) or could not be opened (B_ERROR); the wait
// is bounded. Post() hands the thread a piece of work; works run on the
// display thread one at a time, in the order posted. Between works the
// thread waits only for X events, its own queue and the descriptors and
// timers FLTK was given to watch, and it never takes a lock of another
// kit. A work must not wait on another process or on a file system (every
// window would freeze with it): what needs such a wait (joining the
// accessibility bus, listing a folder) runs on a thread of its own and
// posts its result here. Stop() asks the thread to close its windows and the
// display and waits (bounded) for it to end; work posted after Stop is
// dropped. Thread-safe.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

#include "platform/support/SupportDefs.h"

class DisplayThread {
 public:
  DisplayThread() = default;
  ~DisplayThread();  // Stop()
  DisplayThread(const DisplayThread&) = delete;
  DisplayThread& operator=(const DisplayThread&) = delete;

  // Opens the display and starts the thread; B_OK when it is already
  // running. setUp, when given, runs on the display thread right after the
  // display has opened and before any posted work.
  status_t Start(std::function<void()> setUp = nullptr);
  // Queues work for the display thread. False (work dropped) when the thread
  // is stopped or stopping. Work posted before Start runs once it started.
  bool Post(std::function<void()> work);
  // Ends the thread: tearDown (given to Stop) runs on the display thread,
  // then the display closes. Returns once the thread has ended, or after a
  // few seconds when it does not (it is then left to end with the process).
  void Stop(std::function<void()> tearDown = nullptr);

  bool IsRunning() const;
  // True on the display thread itself.
  bool IsDisplayThread() const;

 private:
  enum class State { kIdle, kStarting, kRunning, kStopping, kStopped, kFailed };

  void Main(std::function<void()> setUp);
  void DrainQueue();
  static void DrainQueueThunk(void* self);
  void WakeLocked(std::unique_lock<std::mutex>& lock);

  mutable std::mutex fLock;
  std::condition_variable fStateChanged;
  std::deque<std::function<void()>> fQueue;
  std::function<void()> fTearDown;
  std::thread fThread;
  std::thread::id fThreadId;
  State fState = State::kIdle;
  bool fWakePending = false;
  bool fQuit = false;
  bool fEnded = false;
};
