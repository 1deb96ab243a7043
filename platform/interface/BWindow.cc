/*
 * Runs a window's messages and carries its views' changes to the display. Views report through
 * ViewAttached, ViewDetached and ViewChanged, which mark the tree as changed or a view's id as
 * dirty; FlushChanges then sends a whole snapshot or just the marked views. DispatchMessage
 * flushes after every message, and a change made on another thread posts a flush message to get
 * there. User input arrives as messages too: the window handles Tab, close and barriers itself and
 * passes other actions to the view named by id.
 */
#include "platform/interface/BWindow.h"

#include <algorithm>

#include "platform/app/BMessenger.h"
#include "platform/interface/DisplayBackend.h"
#include "platform/interface/DisplayId.h"

namespace {

// Posted to the window when a thread other than its own changed a view, so
// the change reaches the display without waiting for the next message.
constexpr uint32 kFlushCode = '_UFL';
// A barrier goes round the queue until a whole round passes with no other
// message handled, so that the messages the handled ones posted to this
// window (a control's own message after a click) are handled too. A window
// that keeps getting messages from elsewhere is answered after this many.
constexpr int32 kMostBarrierRounds = 16;

// The window whose looper runs on this thread, set as it handles a message.
thread_local display_id tCallingWindow = 0;

}  // namespace

// The view that holds the window's views; it is not shown itself.
class BWindow::TopView : public BView {
 public:
  explicit TopView(BRect bounds) : BView(bounds, "", B_FOLLOW_ALL_SIDES, 0) {}
};

BWindow::BWindow(BRect frame, const char* title, window_type type, uint32 flags,
                 uint32 workspace)
    : BLooper(title),
      fId(NewDisplayId()),
      fFrame(frame),
      fTitle(title != nullptr ? title : ""),
      fType(type),
      fFlags(flags),
      fWorkspaces(workspace),
      fTop(new TopView(BRect(0, 0, frame.Width(), frame.Height()))) {
  // fTop must be set by now: ViewAttached compares against it to keep the top view out of the
  // handlers and the attached list.
  fTop->SetWindow(this);
}

BWindow::~BWindow() {
  // The exchange lets only one of Hide, Quit and the destructor act on a shown window.
  if (fShown.exchange(false)) TheDisplay().RemoveWindow(fId);
  // fShown is false by now, so the views detaching here post no flush.
  delete fTop;  // and with it every attached view
  fTop = nullptr;
}

void BWindow::Show() {
  bool start = false;
  Lock();
  if (!fQuitCalled && !fShown) {
    // The full snapshot below covers every pending change.
    fTreeChanged = false;
    fDirty.clear();
    fShown = true;
    TheDisplay().ShowWindow(Snapshot(), BMessenger(this));
  }
  // Read and set under the lock, so two threads calling Show start the loop once.
  start = !fStarted;
  fStarted = true;
  Unlock();
  if (start) Run();
}

void BWindow::Hide() {
  Lock();
  if (fShown.exchange(false)) TheDisplay().HideWindow(fId);
  Unlock();
}

bool BWindow::IsHidden() const { return !fShown; }

void BWindow::Quit() {
  // No lock here: the window's thread may be blocked in a dialog while
  // another thread ends the window.
  if (!fQuitCalled.exchange(true) && fShown.exchange(false)) TheDisplay().RemoveWindow(fId);
  BLooper::Quit();  // deletes the window, now or when its loop ends
}

bool BWindow::QuitRequested() { return true; }

void BWindow::MessageReceived(BMessage* message) { BLooper::MessageReceived(message); }

display_id BWindow::CallingWindowId() { return tCallingWindow; }

void BWindow::DispatchMessage(BMessage* message, BHandler* target) {
  tCallingWindow = fId;
  // Counting barriers would make every round look busy, and a barrier would never see the count
  // settle.
  if (!IsBarrier(*message) && message->what != kFlushCode) ++fHandledCount;
  if (message->what == UserInput::kUserInputCode) {
    ApplyUserInput(*message);
  } else if (message->what == kFlushCode) {
    // Lets the next change from another thread post again; the flush itself happens at the end of
    // this method.
    fFlushPosted = false;
  } else {
    BLooper::DispatchMessage(message, target);
  }
  FlushChanges();
}

BRect BWindow::Bounds() const { return BRect(0, 0, fFrame.Width(), fFrame.Height()); }

void BWindow::SetTitle(const char* title) {
  fTitle = title != nullptr ? title : "";
  SetName(fTitle.c_str());
  if (fShown) TheDisplay().SetWindowTitle(fId, fTitle.c_str());
}

void BWindow::AddChild(BView* child, BView* before) { fTop->AddChild(child, before); }

bool BWindow::RemoveChild(BView* child) { return fTop->RemoveChild(child); }

int32 BWindow::CountChildren() const { return fTop->CountChildren(); }

BView* BWindow::ChildAt(int32 index) const { return fTop->ChildAt(index); }

BView* BWindow::FindView(const char* name) const {
  for (int32 i = 0; i < fTop->CountChildren(); ++i) {
    if (BView* found = fTop->ChildAt(i)->FindView(name)) return found;
  }
  return nullptr;
}

void BWindow::ViewAttached(BView* view) {
  if (view == fTop) return;
  fAttached.push_back(view);
  AddHandler(view);
  TreeChanged();
}

void BWindow::ViewDetached(BView* view) {
  if (view == fTop) return;
  // FocusChanged is not called, so removing a text control does not commit a half-finished edit.
  if (fFocus == view) fFocus = nullptr;
  fAttached.erase(std::remove(fAttached.begin(), fAttached.end(), view), fAttached.end());
  fDirty.erase(std::remove(fDirty.begin(), fDirty.end(), view->DisplayId()), fDirty.end());
  RemoveHandler(view);
  TreeChanged();
}

void BWindow::TreeChanged() {
  fTreeChanged = true;
  RequestFlush();
}

void BWindow::ViewChanged(BView* view) {
  // Adding or removing a top-level view has already marked the tree as changed.
  if (view == fTop) return;
  if (std::find(fDirty.begin(), fDirty.end(), view->DisplayId()) == fDirty.end()) {
    fDirty.push_back(view->DisplayId());
  }
  RequestFlush();
}

void BWindow::RequestFlush() {
  // On the window's own thread the change goes out when the message ends.
  if (!fShown || fFlushPosted || IsLooperThread()) return;
  // Stays false when posting fails, so the next change tries again.
  fFlushPosted = PostMessage(kFlushCode) == B_OK;
}

void BWindow::SetFocus(BView* view) {
  if (view == fFocus) return;
  BView* old = fFocus;
  // Set before the hooks, so IsFocus() gives the new answer in both. The old view hears first,
  // which lets a text control commit before the focus arrives elsewhere.
  fFocus = view;
  if (old != nullptr) old->FocusChanged(false);
  if (view != nullptr) view->FocusChanged(true);
}

void BWindow::MoveFocus(bool backward) {
  std::vector<BView*> order;
  CollectViews(fTop, &order);
  order.erase(std::remove_if(order.begin(), order.end(),
                             [](BView* v) { return !v->AcceptsFocus(); }),
              order.end());
  if (order.empty()) return;
  const auto at = std::find(order.begin(), order.end(), fFocus);
  const size_t count = order.size();
  size_t next;
  // With no focused view in the list, Tab starts at the first one and backward Tab at the last.
  if (at == order.end()) {
    next = backward ? count - 1 : 0;
  } else {
    const size_t index = static_cast<size_t>(at - order.begin());
    // With three views, backward from index 0 gives (0 + 3 - 1) % 3 = 2. Adding count first keeps
    // the unsigned index from wrapping below zero.
    next = backward ? (index + count - 1) % count : (index + 1) % count;
  }
  SetFocus(order[next]);
}

void BWindow::ApplyUserInput(const BMessage& input) {
  int32 code = 0;
  if (input.FindInt32("action", &code) != B_OK) return;
  const auto action = static_cast<UserAction>(code);
  switch (action) {
    case UserAction::kTab: {
      bool backward = false;
      input.FindBool("backward", &backward);
      MoveFocus(backward);
      return;
    }
    case UserAction::kClose:
      // A window that is not closable ignores the action without asking QuitRequested().
      if ((fFlags & B_NOT_CLOSABLE) == 0 && QuitRequested()) Quit();
      return;
    case UserAction::kBarrier: {
      int64 seen = -1;
      int32 rounds = 0;
      input.FindInt64("seen", &seen);
      input.FindInt32("rounds", &rounds);
      // A new barrier has seen -1 and goes round carrying, say, 7. If the count is still 7 when it
      // returns, it is answered; if it is 9, it goes round again with 9. A failed post falls
      // through and answers at once.
      if (seen != fHandledCount && rounds < kMostBarrierRounds) {
        BMessage again(input);
        again.RemoveName("seen");
        again.RemoveName("rounds");
        again.AddInt64("seen", fHandledCount);
        again.AddInt32("rounds", rounds + 1);
        if (PostMessage(&again) == B_OK) return;
      }
      int64 token = 0;
      input.FindInt64("token", &token);
      // The display must have the changes before it hears that the input was handled.
      FlushChanges();
      TheDisplay().InputHandled(fId, static_cast<uint64>(token));
      return;
    }
    default:
      break;
  }
  int64 id = 0;
  if (input.FindInt64("view", &id) != B_OK) return;
  // The view may have been detached since the input was sent; its id is then not found and the
  // action is dropped.
  if (BView* view = ViewById(static_cast<display_id>(id))) view->ApplyInput(action, input);
}

void BWindow::UpdateIfNeeded() { FlushChanges(); }

void BWindow::FlushChanges() {
  if (!fShown || fQuitCalled) {
    // Nothing is lost for a hidden window, since Show sends a full snapshot.
    fDirty.clear();
    return;
  }
  if (fTreeChanged) {
    fTreeChanged = false;
    // The whole snapshot includes the dirty views, so sending them separately would be redundant.
    fDirty.clear();
    TheDisplay().ShowWindow(Snapshot(), BMessenger(this));
    return;
  }
  if (fDirty.empty()) return;
  std::vector<ViewState> states;
  states.reserve(fDirty.size());
  for (display_id id : fDirty) {
    if (const BView* view = ViewById(id)) {
      states.push_back(view->Snapshot());
      // The top view is never sent, so its direct children report parent 0.
      states.back().parent = view->Parent() == fTop ? 0 : view->Parent()->DisplayId();
    }
  }
  fDirty.clear();
  TheDisplay().UpdateViews(fId, states);
}

WindowState BWindow::Snapshot() const {
  WindowState state;
  state.id = fId;
  state.title = fTitle;
  state.role = fRole;
  state.frame = fFrame;
  state.type = fType;
  state.flags = fFlags;
  state.workspaces = fWorkspaces;
  std::vector<BView*> views;
  CollectViews(fTop, &views);
  state.views.reserve(views.size());
  for (const BView* view : views) {
    state.views.push_back(view->Snapshot());
    state.views.back().parent = view->Parent() == fTop ? 0 : view->Parent()->DisplayId();
  }
  return state;
}

bool BWindow::IsBarrier(const BMessage& message) {
  int32 action = 0;
  return message.what == UserInput::kUserInputCode &&
         message.FindInt32("action", &action) == B_OK &&
         action == static_cast<int32>(UserAction::kBarrier);
}

BView* BWindow::ViewById(display_id id) const {
  for (BView* view : fAttached) {
    if (view->DisplayId() == id) return view;
  }
  return nullptr;
}

void BWindow::CollectViews(const BView* view, std::vector<BView*>* out) const {
  for (int32 i = 0; i < view->CountChildren(); ++i) {
    BView* child = view->ChildAt(i);
    // Each parent goes in before its children; snapshots and Tab order both follow this order.
    out->push_back(child);
    CollectViews(child, out);
  }
}
