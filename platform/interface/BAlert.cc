#include "platform/interface/BAlert.h"

#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>

#include "platform/app/AppHooks.h"
#include "platform/interface/BWindow.h"
#include "platform/interface/DisplayBackend.h"
#include "platform/interface/DisplayId.h"

namespace {

// The answer to one alert, given once by the display (or by the quit).
class Reply {
 public:
  void Give(int32 index) {
    {
      std::lock_guard<std::mutex> hold(fLock);
      if (fGiven) return;
      fGiven = true;
      fIndex = index;
    }
    fChanged.notify_all();
  }

  int32 Wait() {
    std::unique_lock<std::mutex> hold(fLock);
    fChanged.wait(hold, [this] { return fGiven; });
    return fIndex;
  }

 private:
  std::mutex fLock;
  std::condition_variable fChanged;
  bool fGiven = false;
  int32 fIndex = -1;
};

// The alerts waiting for an answer. When the application quits, every one
// of them is released with -1, and alerts opened from then on until the next
// application starts return -1 at once, so that window threads can end.
class OpenAlerts {
 public:
  static OpenAlerts& Get() {
    static OpenAlerts alerts;
    return alerts;
  }

  bool Add(display_id id, std::shared_ptr<Reply> reply) {
    std::call_once(fHooksAdded, [] {
      AddQuitHook([] { Get().ReleaseAll(); });
      AddStartupHook([] {
        Get().Reopen();
        return B_OK;
      });
    });
    std::lock_guard<std::mutex> hold(fLock);
    if (fReleased) return false;
    fOpen[id] = std::move(reply);
    return true;
  }

  void Remove(display_id id) {
    std::lock_guard<std::mutex> hold(fLock);
    fOpen.erase(id);
  }

 private:
  void ReleaseAll() {
    std::map<display_id, std::shared_ptr<Reply>> open;
    {
      std::lock_guard<std::mutex> hold(fLock);
      fReleased = true;
      open.swap(fOpen);
    }
    for (auto& [id, reply] : open) {
      TheDisplay().DismissAlert(id);
      reply->Give(-1);
    }
  }

  void Reopen() {
    std::lock_guard<std::mutex> hold(fLock);
    fReleased = false;
  }

  std::once_flag fHooksAdded;
  std::mutex fLock;
  std::map<display_id, std::shared_ptr<Reply>> fOpen;
  bool fReleased = false;
};

}  // namespace

BAlert::BAlert(const char* title, const char* text, const char* button0, const char* button1,
               const char* button2, button_width width, alert_type type)
    : BAlert(title, text, button0, button1, button2, width, B_EVEN_SPACING, type) {}

BAlert::BAlert(const char* title, const char* text, const char* button0, const char* button1,
               const char* button2, button_width width, button_spacing spacing,
               alert_type type)
    : fTitle(title != nullptr ? title : ""),
      fText(text != nullptr ? text : ""),
      fWidth(width),
      fSpacing(spacing),
      fType(type) {
  for (const char* label : {button0, button1, button2}) {
    if (label == nullptr) break;
    fButtons.emplace_back(label);
  }
  // An alert without a button could never be answered.
  if (fButtons.empty()) fButtons.emplace_back("OK");
  fShortcuts.assign(fButtons.size(), 0);
}

BAlert::~BAlert() = default;

void BAlert::SetShortcut(int32 index, char key) {
  if (index < 0 || index >= CountButtons()) return;
  for (char& other : fShortcuts) {
    if (other == key) other = 0;
  }
  fShortcuts[index] = key;
}

char BAlert::Shortcut(int32 index) const {
  return index >= 0 && index < CountButtons() ? fShortcuts[index] : 0;
}

const char* BAlert::ButtonLabel(int32 index) const {
  return index >= 0 && index < CountButtons() ? fButtons[index].c_str() : nullptr;
}

namespace {

// Shows the alert through the display and waits for its answer.
int32 ShowAndWait(const AlertState& state) {
  const int32 buttons = static_cast<int32>(state.buttons.size());
  auto reply = std::make_shared<Reply>();
  if (!OpenAlerts::Get().Add(state.id, reply)) return -1;
  TheDisplay().ShowAlert(state, [reply, buttons](int32 index) {
    reply->Give(index >= 0 && index < buttons ? index : -1);
  });
  const int32 index = reply->Wait();
  OpenAlerts::Get().Remove(state.id);
  return index;
}

}  // namespace

int32 BAlert::Go() {
  AlertState state;
  state.id = NewDisplayId();
  state.owner = BWindow::CallingWindowId();
  state.title = fTitle;
  state.text = fText;
  state.buttons = fButtons;
  state.shortcuts = fShortcuts;
  state.width = fWidth;
  state.spacing = fSpacing;
  state.type = fType;
  delete this;
  return ShowAndWait(state);
}

namespace {

// A launch that fails where nobody reads standard error is told in an alert.
const bool kLaunchNoticeRegistered = (SetLaunchFailureNotice([](const std::string& reason) {
  BAlert* alert = new BAlert("launch_fail_alert", reason.c_str(), "OK", nullptr, nullptr,
                             B_WIDTH_AS_USUAL, B_STOP_ALERT);
  alert->Go();
}), true);

// A file the desktop's opener could not open (the help page) is told in an
// alert of the window that asked for it, with the reason and the path.
const bool kOpenNoticeRegistered = (SetOpenFailureNotice([] {
  const display_id owner = BWindow::CallingWindowId();
  return OpenFailureNotice([owner](const std::string& reason, const std::string& path) {
    AlertState state;
    state.id = NewDisplayId();
    state.owner = owner;
    state.title = "open_fail_alert";
    state.text = "\"" + path + "\" could not be opened: " + reason + ".";
    state.buttons = {"OK"};
    state.shortcuts = {0};
    state.type = B_STOP_ALERT;
    ShowAndWait(state);
  });
}), true);

}  // namespace
