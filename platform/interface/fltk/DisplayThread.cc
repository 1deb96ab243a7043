#include "platform/interface/fltk/DisplayThread.h"

#include <FL/Fl.H>
#include <FL/x.H>

#include <chrono>

namespace {
// Long enough for a slow X server to answer, short enough that a display
// that never answers does not look like a hang.
constexpr auto kStartTimeout = std::chrono::seconds(15);
constexpr auto kStopTimeout = std::chrono::seconds(5);
}  // namespace

DisplayThread::~DisplayThread() { Stop(); }

status_t DisplayThread::Start(std::function<void()> setUp) {
  std::unique_lock<std::mutex> lock(fLock);
  if (fState == State::kRunning) return B_OK;
  if (fState != State::kIdle) return B_ERROR;
  fState = State::kStarting;
  fThread = std::thread(&DisplayThread::Main, this, std::move(setUp));
  bool settled = fStateChanged.wait_for(lock, kStartTimeout, [this] {
    return fState != State::kStarting;
  });
  if (!settled) {
    // XOpenDisplay is stuck on an unreachable server; give up on it.
    fState = State::kFailed;
    fThread.detach();
    return B_TIMED_OUT;
  }
  if (fState != State::kRunning) {
    lock.unlock();
    if (fThread.joinable()) fThread.join();
    return B_ERROR;
  }
  return B_OK;
}

void DisplayThread::Main(std::function<void()> setUp) {
  Display* display = XOpenDisplay(nullptr);
  {
    std::lock_guard<std::mutex> lock(fLock);
    if (display == nullptr || fState != State::kStarting) {
      if (display != nullptr) XCloseDisplay(display);
      if (fState == State::kStarting) fState = State::kFailed;
      fEnded = true;
      fStateChanged.notify_all();
      return;
    }
    fThreadId = std::this_thread::get_id();
  }
  fl_open_display(display);
  Fl::lock();  // turns on Fl::awake; this thread keeps the lock for good
  if (setUp) setUp();
  {
    std::lock_guard<std::mutex> lock(fLock);
    fState = State::kRunning;
    fWakePending = true;  // the drain below takes what was posted so far
    fStateChanged.notify_all();
  }
  DrainQueue();
  for (;;) {
    {
      std::lock_guard<std::mutex> lock(fLock);
      if (fQuit) break;
    }
    Fl::wait(1e20);
  }
  std::function<void()> tearDown;
  {
    std::lock_guard<std::mutex> lock(fLock);
    tearDown = std::move(fTearDown);
    fQueue.clear();
  }
  if (tearDown) tearDown();
  Fl::flush();
  Fl::unlock();
  fl_close_display();
  std::lock_guard<std::mutex> lock(fLock);
  fState = State::kStopped;
  fEnded = true;
  fStateChanged.notify_all();
}

bool DisplayThread::Post(std::function<void()> work) {
  bool wake = false;
  {
    std::lock_guard<std::mutex> lock(fLock);
    if (fQuit || fState == State::kStopped || fState == State::kFailed) return false;
    fQueue.push_back(std::move(work));
    if (fState == State::kRunning && !fWakePending) {
      fWakePending = true;
      wake = true;
    }
  }
  if (wake) Fl::awake(&DisplayThread::DrainQueueThunk, this);
  return true;
}

void DisplayThread::DrainQueueThunk(void* self) {
  static_cast<DisplayThread*>(self)->DrainQueue();
}

void DisplayThread::DrainQueue() {
  std::deque<std::function<void()>> works;
  {
    std::lock_guard<std::mutex> lock(fLock);
    works.swap(fQueue);
    fWakePending = false;
  }
  for (auto& work : works) work();
}

void DisplayThread::Stop(std::function<void()> tearDown) {
  std::unique_lock<std::mutex> lock(fLock);
  if (fState != State::kRunning || fQuit) return;
  fQuit = true;
  fTearDown = std::move(tearDown);
  if (std::this_thread::get_id() == fThreadId) {
    // Called from a work item: the loop ends after it, nobody is left to
    // join the thread but the process exit.
    fThread.detach();
    return;
  }
  lock.unlock();
  Fl::awake();
  lock.lock();
  bool ended = fStateChanged.wait_for(lock, kStopTimeout, [this] { return fEnded; });
  lock.unlock();
  if (ended) {
    fThread.join();
  } else {
    fThread.detach();
  }
}

bool DisplayThread::IsRunning() const {
  std::lock_guard<std::mutex> lock(fLock);
  return fState == State::kRunning && !fQuit;
}

bool DisplayThread::IsDisplayThread() const {
  std::lock_guard<std::mutex> lock(fLock);
  return std::this_thread::get_id() == fThreadId;
}
