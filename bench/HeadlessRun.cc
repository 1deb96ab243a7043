/*
 * Runs the application's loop on a thread of its own and drives its window through the headless
 * display from the caller's thread. OpenWindow must come first: it finds the main window and keeps
 * its id in fWindow, which the later steps address. The loop thread reports its end through
 * fLoopEnded under fLock; PressGo, CloseWindow and the destructor wait on that flag, because a
 * thread join has no time limit.
 */
#include "bench/HeadlessRun.h"

#include <chrono>
#include <exception>
#include <thread>

#include "app/TabulantIdentity.h"
#include "platform/app/LaunchRole.h"
#include "platform/interface/headless/HeadlessDisplay.h"
#include "platform/storage/EntryRef.h"

namespace {

constexpr char kWindowTitle[] = "Tabulant";
constexpr char kActiveList[] = "activeList";

HeadlessDisplay& Display() { return HeadlessDisplay::Get(); }

}  // namespace

HeadlessRun::HeadlessRun() {
  SetProgramIdentity(TabulantIdentity());
  SetLaunchRoleForTesting(LaunchRole::kInProcess);
  // The lists outlive an application object; a run starts from none.
  allTypesList->MakeEmpty();
  activeTypesList->MakeEmpty();
  fApp = new mytbtApp();
  tbtApp = fApp;
  // Started last, so that the loop finds fApp and tbtApp already set. The flag goes up only after
  // Run() has returned, so a waiter that sees it knows the loop is done.
  fLoop = std::thread([this] {
    fApp->Run();
    std::lock_guard<std::mutex> lock(fLock);
    fLoopEnded = true;
    fLoopEndedChanged.notify_all();
  });
}

HeadlessRun::~HeadlessRun() {
  bool ended;
  {
    std::lock_guard<std::mutex> lock(fLock);
    ended = fLoopEnded;
  }
  if (!ended) {
    fApp->PostMessage(B_QUIT_REQUESTED);
    if (WaitForLoopEnd(HeadlessDisplay::kDefaultTimeout) != B_OK) {
      // A loop that will not end cannot be joined; leaving it running would
      // let it use the application after deletion.
      std::terminate();
    }
  }
  // Needed even when the loop ended by itself: destroying a std::thread that is still joinable
  // terminates the process. Deleting the application has to wait until its loop thread is gone.
  fLoop.join();
  delete fApp;
  tbtApp = nullptr;
}

status_t HeadlessRun::OpenWindow(const std::vector<std::string>& selection,
                                 bigtime_t timeout) {
  BMessage refs(B_REFS_RECEIVED);
  for (const std::string& path : selection) {
    entry_ref ref(path);
    refs.AddRef("refs", &ref);
  }
  status_t status = fApp->PostMessage(&refs);
  if (status != B_OK) return status;
  // A long collection shows the reading window first, under the same
  // title: the main window is the one with the attribute lists.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::microseconds(timeout);
  for (;;) {
    for (display_id window : Display().ShownWindows()) {
      WindowState state;
      ViewState list;
      if (Display().GetWindow(window, &state) && state.title == kWindowTitle &&
          Display().GetView(window, kActiveList, &list)) {
        fWindow = window;
        return B_OK;
      }
    }
    // Tested after a look at the windows, so even a zero timeout looks once.
    if (std::chrono::steady_clock::now() >= deadline) return B_TIMED_OUT;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

std::vector<std::string> HeadlessRun::ActiveNames() const {
  std::vector<std::string> names;
  ViewState list;
  if (Display().GetView(fWindow, kActiveList, &list)) {
    for (const ListItemState& item : list.items) names.push_back(item.text);
  }
  return names;
}

status_t HeadlessRun::Deactivate(const std::vector<std::string>& names, bigtime_t timeout) {
  for (const std::string& name : names) {
    // Read afresh for each name, because the move before it shifted the items below: with A, B, C
    // shown, disabling A leaves B at index 0, not 1. Names moved before a failure stay moved.
    std::vector<std::string> shown = ActiveNames();
    int32 index = -1;
    for (size_t i = 0; i < shown.size(); i++) {
      if (shown[i] == name) index = static_cast<int32>(i);
    }
    if (index < 0) return B_NAME_NOT_FOUND;
    status_t status = Display().SelectItem(fWindow, kActiveList, index);
    if (status == B_OK) status = Display().Click(fWindow, "deactButton");
    if (status == B_OK) status = Display().Sync(fWindow, timeout);
    if (status != B_OK) return status;
  }
  return B_OK;
}

status_t HeadlessRun::SetOutfile(const std::string& path, bigtime_t timeout) {
  status_t status = Display().EnterText(fWindow, "outfileTxtCtrl", path.c_str());
  if (status != B_OK) return status;
  return Display().Sync(fWindow, timeout);
}

status_t HeadlessRun::PressGo(bigtime_t timeout) {
  status_t status = Display().Click(fWindow, "goButton");
  if (status != B_OK) return status;
  return WaitForLoopEnd(timeout);
}

status_t HeadlessRun::CloseWindow(bigtime_t timeout) {
  status_t status = Display().CloseWindow(fWindow);
  if (status != B_OK) return status;
  return WaitForLoopEnd(timeout);
}

status_t HeadlessRun::WaitForLoopEnd(bigtime_t timeout) {
  std::unique_lock<std::mutex> lock(fLock);
  // The predicate is tested before any waiting, so a loop that ended earlier gives B_OK at once,
  // and a spurious wake-up does not end the wait.
  bool ended = fLoopEndedChanged.wait_for(lock, std::chrono::microseconds(timeout),
                                          [this] { return fLoopEnded; });
  return ended ? B_OK : B_TIMED_OUT;
}
