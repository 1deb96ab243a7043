// DisplayBackend: what shows the interface kit's windows, alerts and file
// panels to the user, and brings the user's actions back.
//
// The kit hands the backend value snapshots (DisplayState.h) and never
// shares its objects. The backend hands back what the user does as input
// messages (UserInput.h) posted through the BMessenger it got with the
// window; it never takes a looper's lock, never calls model code and never
// blocks a caller for long. Every call may come from any thread (windows
// call from their own threads) and must be thread-safe; a backend that owns
// a display thread queues the work for it.
//
// The process has one backend, chosen at link time: the library that
// supplies it defines MakeDisplayBackend(), and TheDisplay() creates it on
// first use; it is never destroyed (a backend with a thread of its own stops
// it in a quit hook, see AppHooks.h).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/app/BMessenger.h"
#include "platform/interface/DisplayState.h"

// Called once with the chosen button's index (or -1 when the alert was
// dismissed without an answer); from any thread.
using AlertAnswer = std::function<void(int32 index)>;
// What the user answered in a file panel. A save: the chosen folder's host
// path and the name; nameChanged when the name was changed after the dialog
// had confirmed it (the chosen type's ending was appended), so that nobody
// asked about replacing a file of that name. An open: the host paths of the
// chosen entries. Otherwise cancelled.
struct FilePanelReply {
  bool cancelled = true;
  std::string folder;
  std::string name;
  bool nameChanged = false;
  std::vector<std::string> entries;

  static FilePanelReply Saved(std::string folder, std::string name, bool nameChanged = false) {
    return {false, std::move(folder), std::move(name), nameChanged, {}};
  }
  static FilePanelReply Opened(std::vector<std::string> entries) {
    return {false, "", "", false, std::move(entries)};
  }
};
// Called when the user saves in a file panel, and when the user cancels.
// From any thread; it only sends a message.
using FilePanelAnswer = std::function<void(const FilePanelReply& reply)>;

class DisplayBackend {
 public:
  virtual ~DisplayBackend() = default;

  // A window is shown: its whole state, and where to post the user's input.
  // It comes again, for a window already shown, when views were added to or
  // removed from the shown window (the new state replaces the old), and
  // after HideWindow when the window is shown again.
  virtual void ShowWindow(const WindowState& window, const BMessenger& input) = 0;
  // Views of a shown window changed; each snapshot replaces the one with the
  // same id. Which views exist, and their parents, change only through
  // ShowWindow.
  virtual void UpdateViews(display_id window, const std::vector<ViewState>& views) = 0;
  virtual void SetWindowTitle(display_id window, const char* title) = 0;
  // The window is hidden; it may be shown again.
  virtual void HideWindow(display_id window) = 0;
  // The window is gone for good; the backend forgets it. Input for it that is
  // still on its way fails safely at the messenger.
  virtual void RemoveWindow(display_id window) = 0;
  // The window's looper has handled every message queued before the barrier
  // that carried this token (UserInput::Barrier), and the messages those
  // posted to the window in turn. Backends that need no barrier ignore it.
  virtual void InputHandled(display_id window, uint64 token) = 0;

  // Shows a modal alert; answer is called once with the chosen button.
  virtual void ShowAlert(const AlertState& alert, AlertAnswer answer) = 0;
  // Takes a still-open alert down without an answer (the application quits).
  virtual void DismissAlert(display_id alert) = 0;

  // Shows a non-modal file panel; answer is called on each save (or open)
  // and on a cancel. A panel that hides when done closes after a save or an
  // open, and every panel closes on a cancel. A save panel asks before it
  // replaces a file.
  virtual void ShowFilePanel(const FilePanelState& panel, FilePanelAnswer answer) = 0;
  virtual void HideFilePanel(display_id panel) = 0;
};

// Defined once by the backend library linked into the program.
std::unique_ptr<DisplayBackend> MakeDisplayBackend();

// The process's backend, made on first use. Thread-safe.
DisplayBackend& TheDisplay();
