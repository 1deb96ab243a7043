// BWindow: a window on the screen, served by a looper of its own.
//
// The frame is the content area in screen coordinates: BRect(100, 40, 550,
// 600) puts the content's top-left at (100, 40) and makes it 450 by 560.
// Views are added with AddChild; they belong to the window, which deletes
// them when it is deleted. Show() hands the window to the display and, the
// first time, starts the looper's thread. What the user does arrives as
// input messages (UserInput.h) that the window applies to its views before
// the next message; a control the user operates then sends its own message.
// The close box calls QuitRequested() and, when it agrees, Quit().
//
// Quit() ends the loop, and the window is then deleted with its views (list
// items are not deleted): by its own thread once the loop ends, or at once
// when it was never shown (see BLooper.h). After Quit the window pointer
// must not be used; messengers to it fail safely. Create windows with new.
//
// Thread-safety: the window and its views are changed by their creator
// before Show(), then on the window's thread, or by a thread that holds
// Lock(). Show, Hide and Quit lock the window themselves and may be called
// from any thread, as may the BLooper calls.
#pragma once

#include <atomic>
#include <string>
#include <vector>

#include "platform/app/BLooper.h"
#include "platform/interface/BRect.h"
#include "platform/interface/BView.h"
#include "platform/interface/DisplayState.h"
#include "platform/interface/InterfaceDefs.h"

class BWindow : public BLooper {
 public:
  BWindow(BRect frame, const char* title, window_type type, uint32 flags,
          uint32 workspace = B_CURRENT_WORKSPACE);
  ~BWindow() override;

  void Show();
  void Hide();
  bool IsHidden() const;

  void Quit() override;
  // The close box asks this; true lets the window close. The base agrees.
  bool QuitRequested() override;
  // The base drops what it does not know.
  void MessageReceived(BMessage* message) override;
  void DispatchMessage(BMessage* message, BHandler* target) override;

  // The content area in screen coordinates.
  BRect Frame() const { return fFrame; }
  // The content area in its own coordinates: (0, 0, width, height).
  BRect Bounds() const;
  const char* Title() const { return fTitle.c_str(); }
  void SetTitle(const char* title);
  window_type Type() const { return fType; }
  // The name scripts and screen readers find the window by (WindowState's
  // role); set before Show. Empty by default.
  void SetRole(const char* role) { fRole = role != nullptr ? role : ""; }
  const char* Role() const { return fRole.c_str(); }
  uint32 Flags() const { return fFlags; }
  uint32 Workspaces() const { return fWorkspaces; }

  // Views placed directly in the window, in order (see BView::AddChild).
  void AddChild(BView* child, BView* before = nullptr);
  bool RemoveChild(BView* child);
  int32 CountChildren() const;
  BView* ChildAt(int32 index) const;
  // The first view in tree order with that name, or null.
  BView* FindView(const char* name) const;
  // The view holding the keyboard focus, or null.
  BView* CurrentFocus() const { return fFocus; }

  // Hands the views changed so far to the display now instead of at the end
  // of the message being handled, so that a long command can show how far
  // it is. Only the window's own thread calls it.
  void UpdateIfNeeded();

  display_id DisplayId() const { return fId; }
  // The display id of the window whose thread calls this, or 0 on a thread
  // that serves no window. Dialogs opened from a window's thread belong to it.
  static display_id CallingWindowId();

 private:
  friend class BView;
  class TopView;

  void ViewAttached(BView* view);
  void ViewDetached(BView* view);
  void ViewChanged(BView* view);
  void TreeChanged();
  void RequestFlush();
  void SetFocus(BView* view);
  void MoveFocus(bool backward);
  void ApplyUserInput(const BMessage& input);
  void FlushChanges();
  WindowState Snapshot() const;
  BView* ViewById(display_id id) const;
  static bool IsBarrier(const BMessage& message);
  void CollectViews(const BView* view, std::vector<BView*>* out) const;

  display_id fId;
  BRect fFrame;
  std::string fTitle;
  std::string fRole;
  window_type fType;
  uint32 fFlags;
  uint32 fWorkspaces;
  BView* fTop;
  BView* fFocus = nullptr;
  std::vector<BView*> fAttached;  // every attached view
  std::vector<display_id> fDirty;
  std::atomic<bool> fShown{false};
  bool fStarted = false;
  bool fTreeChanged = false;
  bool fFlushPosted = false;
  int64 fHandledCount = 0;  // messages handled, barriers and flushes aside
  std::atomic<bool> fQuitCalled{false};
};
