// ReadingProgress: how far the reading of a selection is, and the small
// window ("Tabulant", role "reading") that shows it when the reading takes
// longer than the delay given.
//
// The reader (the application's thread) tells it the files done after each
// batch and asks Cancelled() between batches; neither call waits for the
// window: the counts go to it as a message, at most one on its way at a
// time. A thread of its own waits out the delay and then shows the window;
// the window's Cancel (or its close box) sets the flag. Finish() (or the
// destructor) takes the window down, so call it before the main window
// shows. One reader thread; the window's thread only sets the flag.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "platform/app/BMessenger.h"

class BWindow;

class ReadingProgress {
 public:
  explicit ReadingProgress(std::chrono::milliseconds delay);
  ~ReadingProgress();
  ReadingProgress(const ReadingProgress&) = delete;
  ReadingProgress& operator=(const ReadingProgress&) = delete;

  // done of all files read so far.
  void Tell(size_t done, size_t all);
  bool Cancelled() const { return fCounts->cancelled; }
  void Finish();

  // What the window counts, shared with it.
  struct Counts {
    std::atomic<size_t> done{0};
    std::atomic<size_t> all{0};
    std::atomic<bool> cancelled{false};
    std::atomic<bool> updatePending{false};
  };

 private:
  void WaitThenShow(std::chrono::milliseconds delay);
  void PostUpdate();

  std::shared_ptr<Counts> fCounts = std::make_shared<Counts>();
  std::mutex fLock;
  std::condition_variable fFinishing;
  bool fFinished = false;       // under fLock
  BWindow* fWindow = nullptr;   // under fLock; shown by the waiting thread
  BMessenger fToWindow;         // under fLock
  std::thread fWaiter;
};

// "Reading the attributes of N of M files".
std::string ReadingText(size_t done, size_t all);
