// HeadlessDisplay: the display backend for tests, with no screen at all.
//
// It keeps the snapshots the windows hand it and lets a test do what a
// user does. Every user action travels as the same input message a real
// display sends, posted to the window's looper; the action returns once the
// message is queued, not when it is handled: call Sync() before reading
// state that the action changes. Reads return the snapshots as the window
// last sent them.
//
// Windows are found by title, views by name (the first in tree order with
// that name). Actions return B_OK once posted, B_BAD_VALUE when the window
// or view does not exist or the view is of a kind the action does not suit,
// B_BAD_INDEX for an item index outside the list, and B_BAD_PORT_ID when the
// window's looper is gone. What a real display would ignore (a click on a
// disabled control, for instance) is still posted: the window decides.
// Alerts are modal for the whole application, as on the real display: while
// any alert waits for its answer, every action on a window or a file panel
// is dropped (B_NOT_ALLOWED) and nothing is posted.
//
// Alerts and file panels: Go() and Show() register them here; a test waits
// for one (bounded) and answers it from its own thread while the thread
// that called Go() stays blocked.
//
// Thread-safe. It never takes a looper's lock and never calls model code.
#pragma once

#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/app/BMessenger.h"
#include "platform/interface/DisplayBackend.h"

class HeadlessDisplay : public DisplayBackend {
 public:
  // The default bound of every wait below.
  static constexpr bigtime_t kDefaultTimeout = 5000000;  // microseconds

  // The process's display when the headless backend is linked in.
  static HeadlessDisplay& Get();

  HeadlessDisplay();
  ~HeadlessDisplay() override;

  // -- Windows and views ---------------------------------------------------

  // The id of a shown window with this title (the most recently shown when
  // several have it), waiting up to timeout for one to appear; 0 if none.
  display_id WaitForWindow(const char* title, bigtime_t timeout = kDefaultTimeout);
  // Like WaitForWindow without waiting.
  display_id FindWindow(const char* title) const;
  // Ids of the windows shown now, in the order they were shown.
  std::vector<display_id> ShownWindows() const;
  bool IsShown(display_id window) const;
  // Waits until the window is gone (closed, quit or deleted); false on timeout.
  bool WaitForWindowGone(display_id window, bigtime_t timeout = kDefaultTimeout);
  // The window's last snapshot; false when it is not known.
  bool GetWindow(display_id window, WindowState* state) const;
  // The snapshot of the view with this name; false when there is none.
  bool GetView(display_id window, const char* name, ViewState* state) const;
  // The name of the view holding the keyboard focus, "" when none.
  std::string FocusedView(display_id window) const;

  // Waits until the window's looper has handled every message queued before
  // this call, and the messages those posted to the window in turn (a
  // control's own message after a click), and the snapshots they produced
  // have arrived. B_TIMED_OUT
  // when it does not get there in time, e.g. while the window's thread is
  // blocked in an alert; B_BAD_PORT_ID when the window is gone.
  status_t Sync(display_id window, bigtime_t timeout = kDefaultTimeout);

  // -- What a user does ----------------------------------------------------

  // A click on a button, radio button or check box (a check box flips).
  status_t Click(display_id window, const char* view);
  // A click on the item at index of a list: without extend it selects that
  // item alone; with extend (Shift/Ctrl-click) it toggles that item and keeps
  // the rest of a multiple-selection list's selection.
  status_t SelectItem(display_id window, const char* list, int32 index, bool extend = false);
  // A double-click (or Enter) on the item at index.
  status_t InvokeItem(display_id window, const char* list, int32 index);
  // The start of a drag on the item at index (the list's InitiateDrag hook).
  status_t DragItem(display_id window, const char* list, int32 index);
  // Gives the view the keyboard focus, as a click into it does. Leaving a
  // text control whose text the user changed commits it.
  status_t Focus(display_id window, const char* view);
  // Replaces the text of a text control as if typed, without committing.
  // The field takes the focus first when it does not hold it.
  status_t TypeText(display_id window, const char* view, const char* text);
  // Enter in a view: a text control commits the text its field holds (what
  // was typed, or what the program set since), a button, radio button or
  // check box is pressed, a list invokes the first item it shows selected
  // (B_BAD_INDEX when none; Sync after selecting).
  status_t PressEnter(display_id window, const char* view);
  // TypeText then PressEnter.
  status_t EnterText(display_id window, const char* view, const char* text);
  // Tab (or Shift-Tab): the focus moves to the next (previous) navigable view.
  status_t PressTab(display_id window, bool backward = false);
  // The close box: the window is asked through QuitRequested.
  status_t CloseWindow(display_id window);

  // -- Alerts --------------------------------------------------------------

  // The oldest alert still waiting for its answer, waiting up to timeout for
  // one to appear; false when none did.
  bool WaitForAlert(AlertState* alert, bigtime_t timeout = kDefaultTimeout);
  // The alerts waiting now, oldest first.
  std::vector<AlertState> PendingAlerts() const;
  // Chooses the button at index: Go() returns it. B_BAD_INDEX for a button
  // the alert lacks, B_BAD_VALUE when the alert is no longer waiting.
  status_t AnswerAlert(display_id alert, int32 index);
  // Presses a key in the alert: a button bound to it (SetShortcut) is chosen,
  // and Enter chooses the last button. B_BAD_VALUE when nothing answers to
  // the key (the alert stays up).
  status_t PressAlertKey(display_id alert, char key);

  // -- File panels ---------------------------------------------------------

  // The oldest open panel, waiting up to timeout; false when none did.
  bool WaitForFilePanel(FilePanelState* panel, bigtime_t timeout = kDefaultTimeout);
  std::vector<FilePanelState> OpenFilePanels() const;
  // Saves in the panel under name in folder (a path): its target gets the
  // panel's message with "directory" and "name", and nameChanged as
  // "name_changed" (a desktop dialog whose chosen type appended an ending
  // after it had confirmed the name). B_BAD_VALUE when the panel is not
  // open, when folder is no existing folder or name is empty (a real panel
  // would not let the user save; it stays open).
  status_t SaveInFilePanel(display_id panel, const char* folder, const char* name,
                           bool nameChanged = false);
  // Opens in an open panel the entries at these paths (each must exist):
  // its target gets the panel's message with them as "refs". B_BAD_VALUE
  // when the panel is not open, is no open panel, or an entry is missing or
  // none is given.
  status_t OpenInFilePanel(display_id panel, const std::vector<std::string>& entries);
  // The panel's cancel button: it hides; a save panel sends nothing.
  status_t CancelFilePanel(display_id panel);

  // -- DisplayBackend ------------------------------------------------------

  void ShowWindow(const WindowState& window, const BMessenger& input) override;
  void UpdateViews(display_id window, const std::vector<ViewState>& views) override;
  void SetWindowTitle(display_id window, const char* title) override;
  void HideWindow(display_id window) override;
  void RemoveWindow(display_id window) override;
  void InputHandled(display_id window, uint64 token) override;
  void ShowAlert(const AlertState& alert, AlertAnswer answer) override;
  void DismissAlert(display_id alert) override;
  void ShowFilePanel(const FilePanelState& panel, FilePanelAnswer answer) override;
  void HideFilePanel(display_id panel) override;

 private:
  struct Window {
    WindowState state;
    BMessenger input;
    bool shown = false;
    uint64 handledToken = 0;
  };
  struct Alert {
    AlertState state;
    AlertAnswer answer;
  };
  struct Panel {
    FilePanelState state;
    FilePanelAnswer answer;
  };

  // What the user typed into a text control's field, as a real field keeps
  // it, and the program's text serial it was typed over.
  struct Typed {
    std::string text;
    uint64 serial = 0;
  };

  // Looks the view up, checks it suits the action (and that item, unless -1,
  // is one of its items) and posts make(view); lock not held by the caller.
  status_t PostToView(display_id window, const char* view, bool (*suits)(const ViewState&),
                      int32 item, const std::function<BMessage(const ViewState&)>& make);
  // What the user does: dropped while an alert is open.
  status_t PostUserInput(display_id window, BMessage* input);
  status_t Post(display_id window, BMessage* input);
  const Window* FindLocked(display_id window) const;
  // Waits until open (fAlerts or fPanels) holds an entry; state: the first.
  template <typename Open, typename State>
  bool WaitForOpen(const std::vector<Open>& open, State* state, bigtime_t timeout);
  // Run change with the lock held, then wake the waiters; ChangeIf not
  // when change says it changed nothing.
  void Change(const std::function<void()>& change);
  void ChangeIf(const std::function<bool()>& change);
  const ViewState* FindViewLocked(const Window& window, const char* name) const;

  mutable std::mutex fLock;
  std::condition_variable fChanged;
  std::map<display_id, Window> fWindows;
  std::vector<display_id> fShownOrder;
  std::vector<Alert> fAlerts;
  std::vector<Panel> fPanels;
  std::map<display_id, Typed> fTyped;  // by text control
  uint64 fNextToken = 1;
};
