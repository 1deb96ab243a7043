// DisplayAccessibility: the FLTK display's windows and alerts as seen by
// assistive technologies (screen readers), over AT-SPI.
//
// FLTK gives AT-SPI nothing, so this builds an ATK tree of its own from the
// same snapshots the display draws (DisplayState.h): the application, each
// window with its views and each list's items, with their roles, names,
// states (focused, checked, selected, enabled) and actions. The display's
// other windows are mirrored at each turn of the FLTK loop while they are
// shown: each alert from the state its dialog shows (its text and
// buttons), the save panel and its question from their widgets
// (WidgetMirror). The tree is registered through the ATK bridge, which is
// served on the display thread (GlibPump); the bridge's calls read only
// this tree. Actions go to the window as the same input messages
// (UserInput) the widgets send, or press the dialog's button as a click
// does, so no window lock is ever taken; while an alert is up, actions on
// the other windows are dropped, as their clicks and keys are. Changes of
// focus, selection, checked state, names and texts are announced as the
// snapshots bring them. This object keeps the tree and follows the
// display's window events; the pieces it builds with are files of their
// own: what a view is (ViewNodes), a list's items (ListItems), who holds
// the focus (FocusRules), which label names a list (LabelMatching), where
// actions go (InputRouting), the other windows (DialogMirrors) and the
// bridge and bus (BridgeHookup).
//
// Start() returns null, silently, when there is no session bus to reach
// the accessibility registry through or when NO_AT_BRIDGE=1 is set; the
// display then works as before. Otherwise it returns at once, without
// waiting for any bus: a thread of its own finds and connects to the
// accessibility bus, and once it is connected the display thread registers
// the tree, which assistive technologies then find as it is; a bus that
// answers late joins late, one that never answers never, and the windows
// work meanwhile either way. Display thread only, from Start to
// destruction (which unregisters).
#pragma once

#include <glib.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/app/BMessenger.h"
#include "platform/interface/DisplayState.h"
#include "platform/interface/fltk/accessibility/DialogMirrors.h"
#include "platform/interface/fltk/accessibility/FocusRules.h"
#include "platform/interface/fltk/accessibility/InputRouting.h"

class AccessibleNode;
class GlibPump;
class WindowWidget;

class DisplayAccessibility {
 public:
  // applicationName: how the registry lists the program.
  static std::unique_ptr<DisplayAccessibility> Start(const std::string& applicationName);
  ~DisplayAccessibility();
  DisplayAccessibility(const DisplayAccessibility&) = delete;
  DisplayAccessibility& operator=(const DisplayAccessibility&) = delete;

  // The window's whole tree (again, when shown again or rebuilt); input is
  // where its actions go, widget the X window that shows it.
  void WindowShown(const WindowState& state, const BMessenger& input, WindowWidget* widget);
  void ViewsChanged(display_id window, const std::vector<ViewState>& views);
  void WindowTitled(display_id window, const char* title);
  void WindowHidden(display_id window);
  void WindowRemoved(display_id window);
  // Says again which window is active and what has the focus in it.
  void AnnounceActive();

 private:
  struct Window {
    AccessibleNode* node = nullptr;
    std::map<display_id, AccessibleNode*> views;
    std::map<display_id, ViewState> states;
  };

  DisplayAccessibility();
  static void EachTurnThunk(void* self);
  void MirrorOtherWindows();
  void TrackActive();
  AccessibleNode* MakeView(Window& window, WindowWidget* widget, const ViewState& view);
  void ApplyView(WindowWidget* widget, AccessibleNode* node, const ViewState& view,
                 const ViewState* before);
  void LinkLabels(Window& window, const WindowState& state);

  std::unique_ptr<GlibPump> fPump;
  std::unique_ptr<AccessibleNode> fRoot;
  InputRouting fRouting;
  std::map<display_id, Window> fWindows;
  DialogMirrors fMirrors;
  ActiveWindow fActive;
  bool fBridged = false;
  std::shared_ptr<bool> fAlive;  // false once destroyed; for the bus worker's answer
};
