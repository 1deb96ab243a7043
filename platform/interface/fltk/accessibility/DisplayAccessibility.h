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
// snapshots bring them.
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

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/app/BMessenger.h"
#include "platform/interface/DisplayState.h"
#include "platform/interface/fltk/ViewWidget.h"

class AccessibleNode;
class Fl_Input;
class Fl_Window;
class GlibPump;
class WidgetMirror;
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
    BMessenger input;
    WindowWidget* widget = nullptr;
    std::map<display_id, AccessibleNode*> views;
    std::map<display_id, ViewState> states;
  };
  struct Mirror {
    AccessibleNode* node = nullptr;
    std::unique_ptr<WidgetMirror> widgets;  // null for an alert
  };

  DisplayAccessibility();
  // On the display thread, once the accessibility bus is connected.
  static gboolean BusJoinedThunk(gpointer data);
  void JoinBus();
  static void EachTurnThunk(void* self);
  void MirrorOtherWindows();
  void TrackActive();
  std::unique_ptr<AccessibleNode> MakeAlert(const AlertState& state, Fl_Window* widget,
                                            std::function<void(int32)> press);
  AccessibleNode* MakeView(Window& window, const ViewState& view);
  void ApplyView(Window& window, AccessibleNode* node, const ViewState& view,
                 const ViewState* before);
  void ApplyItems(Window& window, AccessibleNode* list, const ViewState& view,
                  const ViewState* before);
  void FocusCurrentItem(AccessibleNode* list, const ViewState& view, const ViewState* before);
  void LinkLabels(Window& window, const WindowState& state);
  // Whether the window takes the user's input now: not while an alert is
  // up (ModalInput), the same rule as for clicks and keys.
  bool TakesInput(display_id window) const;
  void SendInput(display_id window, const BMessage& input);
  // Where a list's row is on the screen.
  ClipRect RowRect(display_id window, display_id view, int32 index) const;
  // The FLTK field of a text control, or null.
  Fl_Input* FieldOf(display_id window, display_id view) const;
  int RootIndexOf(AccessibleNode* node) const;

  std::unique_ptr<GlibPump> fPump;
  std::unique_ptr<AccessibleNode> fRoot;
  std::map<display_id, Window> fWindows;
  std::map<Fl_Window*, Mirror> fMirrors;
  AccessibleNode* fActive = nullptr;
  bool fBridged = false;
  std::shared_ptr<bool> fAlive;  // false once destroyed; for the bus worker's answer
};
