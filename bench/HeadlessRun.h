// HeadlessRun: one run of the real application in this process, shown on
// the headless display, driven step by step as a user would drive it: a
// file-manager selection arrives as a refs message, the main window opens,
// the user picks attributes and the output file, and "Go!" exports and ends
// the run. Callers measure between the steps.
//
// The constructor makes the application object (in-process launch role),
// empties the global name lists and starts the application's loop on a
// thread of its own; the destructor ends the loop if it still runs (bounded)
// and deletes the application. Only one run may exist at a time, since the
// application object is one per process; runs may follow one another.
//
// Every wait is bounded by the timeout given (microseconds): B_TIMED_OUT
// when it passes. Drive a run from one thread; not thread-safe.
#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/mytbtApp.h"
#include "platform/interface/DisplayId.h"

class HeadlessRun {
 public:
  HeadlessRun();
  ~HeadlessRun();
  HeadlessRun(const HeadlessRun&) = delete;
  HeadlessRun& operator=(const HeadlessRun&) = delete;

  mytbtApp* App() const { return fApp; }

  // Posts a refs message selecting these paths and waits until the main
  // window shows (collection and the window's construction are then done).
  status_t OpenWindow(const std::vector<std::string>& selection, bigtime_t timeout);

  // The names that "Attributes to be listed:" shows, top to bottom.
  std::vector<std::string> ActiveNames() const;
  // Moves each named item from the active list to the deactivated one, by
  // selecting it and pressing "Disable >>"; B_NAME_NOT_FOUND when a name is
  // not in the active list.
  status_t Deactivate(const std::vector<std::string>& names, bigtime_t timeout);
  // Types the path into the output-file field and commits it with Enter.
  status_t SetOutfile(const std::string& path, bigtime_t timeout);

  // Presses "Go!" and waits until the application's Run() has returned:
  // the output file is then complete.
  status_t PressGo(bigtime_t timeout);
  // Closes the main window and waits until Run() has returned.
  status_t CloseWindow(bigtime_t timeout);

 private:
  status_t WaitForLoopEnd(bigtime_t timeout);

  mytbtApp* fApp = nullptr;
  display_id fWindow = 0;
  std::thread fLoop;
  std::mutex fLock;
  std::condition_variable fLoopEndedChanged;
  bool fLoopEnded = false;
};
