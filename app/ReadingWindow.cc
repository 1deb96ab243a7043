// The reading window: a status bar with the counts and a Cancel button.
#include "app/ReadingWindow.h"

#include <algorithm>
#include <cstdio>

#include "platform/interface/BButton.h"
#include "platform/interface/BStatusBar.h"
#include "platform/interface/BView.h"
#include "platform/interface/BWindow.h"
#include "platform/interface/InterfaceDefs.h"

namespace {

constexpr uint32 kUpdateCounts = 'rdup';
constexpr uint32 kCancelReading = 'rdcn';
constexpr uint32 kFollowTopLeft = B_FOLLOW_LEFT | B_FOLLOW_TOP;

class ReadingWindow : public BWindow {
 public:
  explicit ReadingWindow(std::shared_ptr<ReadingProgress::Counts> counts)
      : BWindow(BRect(140, 120, 520, 210), "Tabulant", B_TITLED_WINDOW,
                B_NOT_RESIZABLE | B_NOT_ZOOMABLE, B_CURRENT_WORKSPACE),
        fCounts(std::move(counts)) {
    SetRole("reading");
    BView* ground = new BView(Bounds(), "readingView", B_FOLLOW_ALL_SIDES, B_WILL_DRAW);
    ground->SetViewColor(ui_color(B_PANEL_BACKGROUND_COLOR));
    AddChild(ground);
    fBar = new BStatusBar(BRect(10, 8, 370, 50), "readingBar", "", kFollowTopLeft);
    ground->AddChild(fBar);
    fCancel = new BButton(BRect(290, 60, 370, 80), "cancelButton", "Cancel",
                          new BMessage(kCancelReading), kFollowTopLeft, B_WILL_DRAW | B_NAVIGABLE);
    ground->AddChild(fCancel);
    ShowCounts();
  }

  void MessageReceived(BMessage* message) override {
    switch (message->what) {
      case kUpdateCounts:
        // The flag is cleared before the counts are read: a Tell that lands in between posts
        // another message, while clearing it afterwards could leave the last counts unshown.
        fCounts->updatePending = false;
        ShowCounts();
        break;
      case kCancelReading:
        Cancel();
        break;
      default:
        BWindow::MessageReceived(message);
    }
  }

  // The close box cancels too; the reader takes the window down.
  bool QuitRequested() override {
    Cancel();
    // Refusing the close keeps the window, and so fWindow, alive until Finish quits it.
    return false;
  }

 private:
  void ShowCounts() {
    const size_t all = fCounts->all;
    // The two counts are stored separately, so a new done can be read beside an old all; the clamp
    // keeps the bar and text from passing the total.
    const size_t done = std::min(fCounts->done.load(), all);
    fBar->SetMaxValue(static_cast<float>(all));
    fBar->SetTo(static_cast<float>(done), ReadingText(done, all).c_str());
  }

  void Cancel() {
    fCounts->cancelled = true;
    fCancel->SetEnabled(false);
  }

  std::shared_ptr<ReadingProgress::Counts> fCounts;
  BStatusBar* fBar;
  BButton* fCancel;
};

}  // namespace

std::string ReadingText(size_t done, size_t all) {
  // Two 20-digit counts make 76 characters with the plural, so 96 bytes hold any 64-bit values.
  char text[96];
  std::snprintf(text, sizeof text, "Reading the attributes of %zu of %zu file%s", done, all,
                all == 1 ? "" : "s");
  return text;
}

// The thread starts here and uses the other members at once, so fWaiter must stay the last one
// declared in the class.
ReadingProgress::ReadingProgress(std::chrono::milliseconds delay)
    : fWaiter([this, delay] { WaitThenShow(delay); }) {}

ReadingProgress::~ReadingProgress() { Finish(); }

void ReadingProgress::WaitThenShow(std::chrono::milliseconds delay) {
  {
    std::unique_lock<std::mutex> hold(fLock);
    // True means Finish came within the delay, even before this wait began, and a short reading
    // never makes a window.
    if (fFinishing.wait_for(hold, delay, [this] { return fFinished; })) return;
  }
  // Finish waits for this thread before it takes the window down.
  auto* window = new ReadingWindow(fCounts);
  window->Show();
  {
    std::lock_guard<std::mutex> hold(fLock);
    fWindow = window;
    fToWindow = BMessenger(window);
  }
  PostUpdate();  // what was told while the window was being made
}

void ReadingProgress::Tell(size_t done, size_t all) {
  fCounts->done = done;
  fCounts->all = all;
  PostUpdate();
}

void ReadingProgress::PostUpdate() {
  BMessenger window;
  {
    std::lock_guard<std::mutex> hold(fLock);
    window = fToWindow;
  }
  // Validity is tested first: with no window to clear it, a flag set here would block every later
  // update. The exchange lets one caller post; others leave their counts to the message already on
  // its way.
  if (!window.IsValid() || fCounts->updatePending.exchange(true)) return;
  // A message that was not sent will never clear the flag, so it is cleared here for the next Tell
  // to try again.
  if (window.SendMessage(kUpdateCounts) != B_OK) fCounts->updatePending = false;
}

// May be called again, as the destructor does after an explicit call: the thread is then no longer
// joinable and fWindow is null.
void ReadingProgress::Finish() {
  {
    std::lock_guard<std::mutex> hold(fLock);
    fFinished = true;
  }
  fFinishing.notify_all();
  // Joined without fLock held, since the waiting thread takes that lock to store its window;
  // holding it here would deadlock.
  if (fWaiter.joinable()) fWaiter.join();
  std::lock_guard<std::mutex> hold(fLock);
  if (fWindow != nullptr) fWindow->Quit();
  fWindow = nullptr;
  fToWindow = BMessenger();
}
