/*
 * Keeps a queue of work and runs it in order from a single FLTK timeout, which is set whenever the
 * queue stops being empty.
 */
#include "platform/interface/fltk/accessibility/DeferredWork.h"

#include <FL/Fl.H>

#include <deque>

namespace {

std::deque<std::function<void()>>& Pending() {
  static std::deque<std::function<void()>> pending;
  return pending;
}

void RunPending(void*) {
  std::deque<std::function<void()>> works;
  // Swapped out first: work that calls Defer then fills an empty queue and sets a new timeout,
  // rather than growing the deque being walked.
  works.swap(Pending());
  for (auto& work : works) work();
}

}  // namespace

void Defer(std::function<void()> work) {
  if (Pending().empty()) Fl::add_timeout(0.0, RunPending);
  Pending().push_back(std::move(work));
}

void CancelDeferred() {
  Pending().clear();
  Fl::remove_timeout(RunPending);
}
