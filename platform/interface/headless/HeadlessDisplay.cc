/*
 * Stands in for a screen: it keeps windows, views, alerts and file panels as plain records and
 * lets a caller look at them and act as a user would. The display side changes the records through
 * Change or ChangeIf, which hold fLock and then wake the waits on fChanged. User actions go the
 * other way: they check the recorded state, build a UserInput message and post it to the window's
 * messenger. Alerts and panels are answered by calling their stored callback once fLock is
 * released. An open alert blocks user input to windows and panels.
 */
#include "platform/interface/headless/HeadlessDisplay.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>

#include "platform/interface/UserInput.h"

namespace {

// The entry of a list of open alerts or panels that stands for id.
template <typename Open>
typename std::vector<Open>::iterator FindOpen(std::vector<Open>& open, display_id id) {
  return std::find_if(open.begin(), open.end(),
                      [&](const Open& entry) { return entry.state.id == id; });
}

template <typename Open>
void EraseOpen(std::vector<Open>& open, display_id id) {
  // An id that is not in the list leaves it unchanged, so dismissing something already answered
  // does no harm.
  open.erase(std::remove_if(open.begin(), open.end(),
                            [&](const Open& entry) { return entry.state.id == id; }),
             open.end());
}

// The states of a list of open alerts or panels, in the order they came.
template <typename Open>
auto StatesOf(const std::vector<Open>& open) {
  // The element type follows the entry's state member, so one template serves alerts and panels.
  // The copies stay usable after the caller releases the lock.
  std::vector<decltype(Open::state)> states;
  for (const Open& entry : open) states.push_back(entry.state);
  return states;
}

void EraseWindow(std::vector<display_id>& order, display_id window) {
  order.erase(std::remove(order.begin(), order.end(), window), order.end());
}

std::chrono::microseconds Micros(bigtime_t timeout) {
  // A negative timeout becomes zero, with which wait_for still tests its condition once.
  return std::chrono::microseconds(timeout > 0 ? timeout : 0);
}

bool IsClickable(const ViewState& view) {
  return view.kind == ViewKind::kButton || view.kind == ViewKind::kRadioButton ||
         view.kind == ViewKind::kCheckBox;
}

bool IsList(const ViewState& view) { return view.kind == ViewKind::kListView; }

bool IsTextControl(const ViewState& view) { return view.kind == ViewKind::kTextControl; }

bool AnyView(const ViewState&) { return true; }

}  // namespace

std::unique_ptr<DisplayBackend> MakeDisplayBackend() {
  return std::make_unique<HeadlessDisplay>();
}

HeadlessDisplay& HeadlessDisplay::Get() {
  // The cast yields null when the running display is of another class, and the process then ends,
  // since a reference has no way to report failure.
  auto* display = dynamic_cast<HeadlessDisplay*>(&TheDisplay());
  if (display == nullptr) {
    std::fprintf(stderr, "HeadlessDisplay::Get: another display backend is linked in\n");
    std::abort();
  }
  return *display;
}

HeadlessDisplay::HeadlessDisplay() = default;
HeadlessDisplay::~HeadlessDisplay() = default;

// -- Windows and views -------------------------------------------------------

display_id HeadlessDisplay::FindWindow(const char* title) const {
  std::lock_guard<std::mutex> hold(fLock);
  // Searched from the last shown backwards, so of two windows with the same title the newer one is
  // found.
  for (auto it = fShownOrder.rbegin(); it != fShownOrder.rend(); ++it) {
    // at() finds an entry for each id in fShownOrder: ShowWindow adds to both containers and
    // RemoveWindow erases from both under one hold of the lock.
    const Window& window = fWindows.at(*it);
    if (window.state.title == title) return *it;
  }
  return 0;
}

display_id HeadlessDisplay::WaitForWindow(const char* title, bigtime_t timeout) {
  std::unique_lock<std::mutex> hold(fLock);
  display_id found = 0;
  // The search is repeated after each wake-up, and found stays 0 if the time runs out first.
  fChanged.wait_for(hold, Micros(timeout), [&] {
    for (auto it = fShownOrder.rbegin(); it != fShownOrder.rend(); ++it) {
      if (fWindows.at(*it).state.title == title) {
        found = *it;
        return true;
      }
    }
    return false;
  });
  return found;
}

std::vector<display_id> HeadlessDisplay::ShownWindows() const {
  std::lock_guard<std::mutex> hold(fLock);
  return fShownOrder;
}

bool HeadlessDisplay::IsShown(display_id window) const {
  std::lock_guard<std::mutex> hold(fLock);
  const Window* found = FindLocked(window);
  return found != nullptr && found->shown;
}

// Waits for RemoveWindow, not HideWindow: a hidden window keeps its entry in fWindows and so does
// not count as gone.
bool HeadlessDisplay::WaitForWindowGone(display_id window, bigtime_t timeout) {
  std::unique_lock<std::mutex> hold(fLock);
  return fChanged.wait_for(hold, Micros(timeout),
                           [&] { return fWindows.find(window) == fWindows.end(); });
}

// Hidden windows are found too. With a null state this only tells whether the window exists.
bool HeadlessDisplay::GetWindow(display_id window, WindowState* state) const {
  std::lock_guard<std::mutex> hold(fLock);
  const Window* found = FindLocked(window);
  if (found == nullptr) return false;
  if (state != nullptr) *state = found->state;
  return true;
}

bool HeadlessDisplay::GetView(display_id window, const char* name, ViewState* state) const {
  std::lock_guard<std::mutex> hold(fLock);
  const Window* found = FindLocked(window);
  const ViewState* view = found != nullptr ? FindViewLocked(*found, name) : nullptr;
  if (view == nullptr) return false;
  if (state != nullptr) *state = *view;
  return true;
}

std::string HeadlessDisplay::FocusedView(display_id window) const {
  std::lock_guard<std::mutex> hold(fLock);
  const Window* found = FindLocked(window);
  if (found == nullptr) return "";
  for (const ViewState& view : found->state.views) {
    if (view.focused) return view.name;
  }
  return "";
}

// Posts a barrier behind the input already sent and waits until InputHandled reports its token, so
// that input has been handled by then. It must not hold fLock while posting, because Post takes
// the same lock.
status_t HeadlessDisplay::Sync(display_id window, bigtime_t timeout) {
  uint64 token;
  {
    std::lock_guard<std::mutex> hold(fLock);
    if (FindLocked(window) == nullptr) return B_BAD_PORT_ID;
    // Tokens only grow, so a later one also covers this one: a wait for 7 ends when handledToken
    // reaches 8.
    token = fNextToken++;
  }
  BMessage barrier = UserInput::Barrier(token);
  if (status_t status = Post(window, &barrier); status != B_OK) return status;
  std::unique_lock<std::mutex> hold(fLock);
  bool gone = false;
  const bool reached = fChanged.wait_for(hold, Micros(timeout), [&] {
    const Window* found = FindLocked(window);
    // A window removed meanwhile will not report the token, so its absence ends the wait too
    // instead of using up the timeout.
    gone = found == nullptr;
    return gone || found->handledToken >= token;
  });
  if (!reached) return B_TIMED_OUT;
  return gone ? B_BAD_PORT_ID : B_OK;
}

// -- What a user does --------------------------------------------------------

status_t HeadlessDisplay::Click(display_id window, const char* view) {
  // The -1 tells PostToView that no list item is involved.
  return PostToView(window, view, IsClickable, -1,
                    [](const ViewState& v) { return UserInput::Click(v.id); });
}

status_t HeadlessDisplay::SelectItem(display_id window, const char* list, int32 index,
                                     bool extend) {
  return PostToView(window, list, IsList, index, [&](const ViewState& v) {
    return UserInput::Select(v.id, index, extend);
  });
}

status_t HeadlessDisplay::InvokeItem(display_id window, const char* list, int32 index) {
  return PostToView(window, list, IsList, index,
                    [&](const ViewState& v) { return UserInput::InvokeItem(v.id, index); });
}

status_t HeadlessDisplay::DragItem(display_id window, const char* list, int32 index) {
  return PostToView(window, list, IsList, index, [&](const ViewState& v) {
    // The drop point lies two units inside the list's top left corner: a frame at left 10, top 30
    // gives 12, 32.
    const BRect frame = v.windowFrame;
    return UserInput::DragItem(v.id, index, static_cast<int32>(frame.left) + 2,
                               static_cast<int32>(frame.top) + 2);
  });
}

status_t HeadlessDisplay::Focus(display_id window, const char* view) {
  return PostToView(window, view, AnyView, -1,
                    [](const ViewState& v) { return UserInput::Focus(v.id); });
}

// Replaces the field's whole text rather than adding to it. An unfocused field is sent a focus
// message first, so the window receives focus and text in that order.
status_t HeadlessDisplay::TypeText(display_id window, const char* view, const char* text) {
  ViewState state;
  if (!GetView(window, view, &state) || !IsTextControl(state)) return B_BAD_VALUE;
  if (!state.focused) {
    if (status_t status = Focus(window, view); status != B_OK) return status;
  }
  const std::string typed = text != nullptr ? text : "";
  return PostToView(window, view, IsTextControl, -1, [&](const ViewState& v) {
    // PostToView calls this with fLock held, which guards fTyped. The serial stored with the text
    // lets PressEnter tell whether the text is still current.
    fTyped[v.id] = Typed{typed, v.textSerial};
    return UserInput::TextChanged(v.id, typed.c_str());
  });
}

// What Enter does depends on the view: a list invokes its first selected item, or gives
// B_BAD_INDEX with none selected, a button is clicked, and a text control commits its text.
status_t HeadlessDisplay::PressEnter(display_id window, const char* view) {
  ViewState state;
  if (!GetView(window, view, &state)) return B_BAD_VALUE;
  if (IsList(state)) {
    for (size_t i = 0; i < state.items.size(); ++i) {
      if (state.items[i].selected) return InvokeItem(window, view, static_cast<int32>(i));
    }
    return B_BAD_INDEX;
  }
  if (IsClickable(state)) return Click(window, view);
  return PostToView(window, view, IsTextControl, -1, [&](const ViewState& v) {
    // The field shows what was typed unless the program set a text since.
    const auto typed = fTyped.find(v.id);
    // Text typed at serial 3 is committed while the view is still at 3. Once the view is at 4, the
    // text recorded in the view is sent instead.
    const bool useTyped = typed != fTyped.end() && typed->second.serial == v.textSerial;
    return UserInput::CommitText(v.id, useTyped ? typed->second.text.c_str() : v.text.c_str());
  });
}

status_t HeadlessDisplay::EnterText(display_id window, const char* view, const char* text) {
  if (status_t status = TypeText(window, view, text); status != B_OK) return status;
  return PressEnter(window, view);
}

status_t HeadlessDisplay::PressTab(display_id window, bool backward) {
  BMessage input = UserInput::Tab(backward);
  return PostUserInput(window, &input);
}

status_t HeadlessDisplay::CloseWindow(display_id window) {
  BMessage input = UserInput::Close();
  return PostUserInput(window, &input);
}

// Looks the view up, checks it and builds the message under one hold of fLock, so make sees a
// consistent view. make must not call methods that take the lock. A wrong name or kind is reported
// before an open alert is.
status_t HeadlessDisplay::PostToView(display_id window, const char* view,
                                     bool (*suits)(const ViewState&), int32 item,
                                     const std::function<BMessage(const ViewState&)>& make) {
  BMessage input;
  {
    std::lock_guard<std::mutex> hold(fLock);
    const Window* found = FindLocked(window);
    const ViewState* state =
        found != nullptr && view != nullptr ? FindViewLocked(*found, view) : nullptr;
    if (state == nullptr || !suits(*state)) return B_BAD_VALUE;
    // With three items, 0 to 2 pass and 3 gives B_BAD_INDEX, while -1 skips the check.
    if (item != -1 && (item < 0 || item >= static_cast<int32>(state->items.size()))) {
      return B_BAD_INDEX;
    }
    if (!fAlerts.empty()) return B_NOT_ALLOWED;
    input = make(*state);
  }
  return Post(window, &input);
}

status_t HeadlessDisplay::PostUserInput(display_id window, BMessage* input) {
  {
    std::lock_guard<std::mutex> hold(fLock);
    // An unknown window passes through here, so Post reports it as B_BAD_VALUE even while an alert
    // is open.
    if (FindLocked(window) != nullptr && !fAlerts.empty()) return B_NOT_ALLOWED;
  }
  return Post(window, input);
}

// Does not look at alerts itself, so the barrier Sync sends through it gets through while one is
// open.
status_t HeadlessDisplay::Post(display_id window, BMessage* input) {
  BMessenger messenger;
  {
    std::lock_guard<std::mutex> hold(fLock);
    const Window* found = FindLocked(window);
    if (found == nullptr) return B_BAD_VALUE;
    messenger = found->input;
  }
  // Sent without the display's lock: the messenger takes the looper's queue.
  return messenger.SendMessage(input);
}

// The caller holds fLock, and the pointer may be used only until it is released, as RemoveWindow
// can erase the entry.
const HeadlessDisplay::Window* HeadlessDisplay::FindLocked(display_id window) const {
  const auto it = fWindows.find(window);
  return it == fWindows.end() ? nullptr : &it->second;
}

const ViewState* HeadlessDisplay::FindViewLocked(const Window& window, const char* name) const {
  // If several views share a name, the first in the window's list is taken.
  for (const ViewState& view : window.state.views) {
    if (view.name == name) return &view;
  }
  return nullptr;
}

// -- Alerts ------------------------------------------------------------------

template <typename Open, typename State>
bool HeadlessDisplay::WaitForOpen(const std::vector<Open>& open, State* state,
                                  bigtime_t timeout) {
  std::unique_lock<std::mutex> hold(fLock);
  // The list is one of this object's members, held by reference, so each test sees its present
  // content under the lock.
  if (!fChanged.wait_for(hold, Micros(timeout), [&open] { return !open.empty(); })) {
    return false;
  }
  // Reports the oldest open entry and leaves it in the list, so another wait returns the same one
  // until it is answered or dismissed.
  if (state != nullptr) *state = open.front().state;
  return true;
}

bool HeadlessDisplay::WaitForAlert(AlertState* alert, bigtime_t timeout) {
  return WaitForOpen(fAlerts, alert, timeout);
}

std::vector<AlertState> HeadlessDisplay::PendingAlerts() const {
  std::lock_guard<std::mutex> hold(fLock);
  return StatesOf(fAlerts);
}

status_t HeadlessDisplay::AnswerAlert(display_id alert, int32 index) {
  AlertAnswer answer;
  {
    std::lock_guard<std::mutex> hold(fLock);
    const auto it = FindOpen(fAlerts, alert);
    if (it == fAlerts.end()) return B_BAD_VALUE;
    if (index < 0 || index >= static_cast<int32>(it->state.buttons.size())) return B_BAD_INDEX;
    // The entry leaves the list in the same hold of the lock that found it, so an alert is
    // answered at most once and a second call gets B_BAD_VALUE.
    answer = std::move(it->answer);
    fAlerts.erase(it);
  }
  fChanged.notify_all();
  // Called without fLock, so the callback may itself use the display, for example to show another
  // alert.
  answer(index);
  return B_OK;
}

status_t HeadlessDisplay::PressAlertKey(display_id alert, char key) {
  int32 index = -1;
  {
    std::lock_guard<std::mutex> hold(fLock);
    const auto it = FindOpen(fAlerts, alert);
    if (it == fAlerts.end()) return B_BAD_VALUE;
    const std::vector<char>& keys = it->state.shortcuts;
    const auto bound = std::find(keys.begin(), keys.end(), key);
    // A shortcut entry of 0 does not match any key. A button bound to Enter wins over the default
    // below.
    if (key != 0 && bound != keys.end()) {
      index = static_cast<int32>(bound - keys.begin());
    } else if (key == B_ENTER) {
      // Enter without a binding presses the last button: index 2 of three. With no buttons this
      // gives -1, which is refused below.
      index = static_cast<int32>(it->state.buttons.size()) - 1;
    }
  }
  if (index < 0) return B_BAD_VALUE;
  // AnswerAlert takes the lock and looks the alert up again, so one that went away in between
  // yields B_BAD_VALUE.
  return AnswerAlert(alert, index);
}

// -- File panels -------------------------------------------------------------

bool HeadlessDisplay::WaitForFilePanel(FilePanelState* panel, bigtime_t timeout) {
  return WaitForOpen(fPanels, panel, timeout);
}

std::vector<FilePanelState> HeadlessDisplay::OpenFilePanels() const {
  std::lock_guard<std::mutex> hold(fLock);
  return StatesOf(fPanels);
}

status_t HeadlessDisplay::SaveInFilePanel(display_id panel, const char* folder,
                                          const char* name, bool nameChanged) {
  struct stat info;
  // The folder must exist, and stat follows links, so a link to a folder is accepted. The name
  // only has to be non-empty; no file is looked for.
  if (folder == nullptr || name == nullptr || name[0] == '\0' || stat(folder, &info) != 0 ||
      !S_ISDIR(info.st_mode)) {
    return B_BAD_VALUE;
  }
  FilePanelAnswer answer;
  {
    std::lock_guard<std::mutex> hold(fLock);
    const auto it = FindOpen(fPanels, panel);
    if (it == fPanels.end()) return B_BAD_VALUE;
    if (!fAlerts.empty()) return B_NOT_ALLOWED;
    // Copied rather than moved, because a panel without hideWhenDone stays open and needs its
    // callback for the next answer.
    answer = it->answer;
    if (it->state.hideWhenDone) fPanels.erase(it);
  }
  fChanged.notify_all();
  answer(FilePanelReply::Saved(folder, name, nameChanged));
  return B_OK;
}

status_t HeadlessDisplay::OpenInFilePanel(display_id panel,
                                          const std::vector<std::string>& entries) {
  struct stat info;
  if (entries.empty()) return B_BAD_VALUE;
  for (const std::string& entry : entries) {
    // lstat looks at the entry itself, so a link whose target is missing can still be opened. One
    // missing entry refuses the whole call before the panel is touched.
    if (lstat(entry.c_str(), &info) != 0) return B_BAD_VALUE;
  }
  FilePanelAnswer answer;
  {
    std::lock_guard<std::mutex> hold(fLock);
    const auto it = FindOpen(fPanels, panel);
    if (it == fPanels.end() || it->state.mode != B_OPEN_PANEL) return B_BAD_VALUE;
    if (!fAlerts.empty()) return B_NOT_ALLOWED;
    answer = it->answer;
    if (it->state.hideWhenDone) fPanels.erase(it);
  }
  fChanged.notify_all();
  answer(FilePanelReply::Opened(entries));
  return B_OK;
}

status_t HeadlessDisplay::CancelFilePanel(display_id panel) {
  FilePanelAnswer answer;
  {
    std::lock_guard<std::mutex> hold(fLock);
    const auto it = FindOpen(fPanels, panel);
    if (it == fPanels.end()) return B_BAD_VALUE;
    if (!fAlerts.empty()) return B_NOT_ALLOWED;
    // A cancel closes the panel whatever hideWhenDone says, so the callback can be moved out.
    answer = std::move(it->answer);
    fPanels.erase(it);
  }
  fChanged.notify_all();
  // A default reply, built by neither Saved nor Opened, stands for the cancel.
  answer(FilePanelReply{});
  return B_OK;
}

// -- DisplayBackend ----------------------------------------------------------

void HeadlessDisplay::Change(const std::function<void()>& change) {
  ChangeIf([&] {
    change();
    return true;
  });
}

// Runs change with fLock held, so it must not call methods that take the lock. A false result
// means nothing changed and wakes no one. The notification comes after the unlock, so a woken
// thread need not wait for this one to let go.
void HeadlessDisplay::ChangeIf(const std::function<bool()>& change) {
  {
    std::lock_guard<std::mutex> hold(fLock);
    if (!change()) return;
  }
  fChanged.notify_all();
}

void HeadlessDisplay::ShowWindow(const WindowState& window, const BMessenger& input) {
  Change([&] {
    Window& entry = fWindows[window.id];
    entry.state = window;
    entry.input = input;
    entry.shown = true;
    // Showing a window again moves it to the end of the order instead of listing it twice. Its
    // handledToken is kept, as the entry is reused.
    EraseWindow(fShownOrder, window.id);
    fShownOrder.push_back(window.id);
  });
}

void HeadlessDisplay::UpdateViews(display_id window, const std::vector<ViewState>& views) {
  ChangeIf([&] {
    const auto it = fWindows.find(window);
    if (it == fWindows.end()) return false;
    for (const ViewState& update : views) {
      for (ViewState& view : it->second.state.views) {
        // Views are matched by id and replaced whole. An update for an id the window does not have
        // is dropped, so this adds no views.
        if (view.id == update.id) view = update;
      }
    }
    return true;
  });
}

void HeadlessDisplay::SetWindowTitle(display_id window, const char* title) {
  Change([&] {
    const auto it = fWindows.find(window);
    if (it != fWindows.end()) it->second.state.title = title != nullptr ? title : "";
  });
}

// Only the shown mark and the place in the order go; the entry stays, so GetWindow and posted
// input still reach the window.
void HeadlessDisplay::HideWindow(display_id window) {
  ChangeIf([&] {
    const auto it = fWindows.find(window);
    if (it == fWindows.end()) return false;
    it->second.shown = false;
    EraseWindow(fShownOrder, window);
    return true;
  });
}

void HeadlessDisplay::RemoveWindow(display_id window) {
  Change([&] {
    const auto it = fWindows.find(window);
    if (it != fWindows.end()) {
      // Typed text is kept per view id outside the window's entry, so it has to be dropped here,
      // before the views that name those ids are gone.
      for (const ViewState& view : it->second.state.views) fTyped.erase(view.id);
      fWindows.erase(it);
    }
    EraseWindow(fShownOrder, window);
  });
}

void HeadlessDisplay::InputHandled(display_id window, uint64 token) {
  Change([&] {
    const auto it = fWindows.find(window);
    // Taking the larger value keeps the mark from moving back if a lower token is reported late.
    if (it != fWindows.end()) it->second.handledToken = std::max(it->second.handledToken, token);
  });
}

void HeadlessDisplay::ShowAlert(const AlertState& alert, AlertAnswer answer) {
  Change([&] { fAlerts.push_back({alert, std::move(answer)}); });
}

// The callback is dropped without being called, unlike in AnswerAlert.
void HeadlessDisplay::DismissAlert(display_id alert) {
  Change([&] { EraseOpen(fAlerts, alert); });
}

void HeadlessDisplay::ShowFilePanel(const FilePanelState& panel, FilePanelAnswer answer) {
  Change([&] { fPanels.push_back({panel, std::move(answer)}); });
}

void HeadlessDisplay::HideFilePanel(display_id panel) {
  // As with a dismissed alert, the panel's callback is not run; CancelFilePanel is the way that
  // tells it.
  Change([&] { EraseOpen(fPanels, panel); });
}
