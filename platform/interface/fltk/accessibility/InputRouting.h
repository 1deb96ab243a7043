// InputRouting: what ties the nodes of a kit window to the FLTK window
// that shows it and to the window's input: where a node is drawn and
// where its actions go.
//
// Each shown kit window is known by its id, with the messenger its input
// goes to and its FLTK window. The actions ConnectView and ConnectItem
// give a node send the input messages (UserInput) that the widgets send
// for the same click, key or double-click; they look the window up by id
// when they run, so an action on a window that is gone does nothing, and
// while an alert is up (ModalInput) they are dropped, as clicks and keys
// are. A text field's new text is typed into the FLTK field itself, and
// its activation takes what the field shows. A list row is where the list
// draws it now, scrolled as it is. Display thread only; the routing
// outlives the nodes it connects (their deferred runs are cancelled before
// it goes).
#pragma once

#include <map>

#include "platform/app/BMessenger.h"
#include "platform/interface/DisplayState.h"
#include "platform/interface/fltk/ViewWidget.h"

class AccessibleNode;
class Fl_Input;
class WindowWidget;

class InputRouting {
 public:
  void Add(display_id window, const BMessenger& input, WindowWidget* widget);
  void Remove(display_id window);
  // Null for a window not added.
  WindowWidget* WidgetOf(display_id window) const;

  // The view's extents, focus request and actions; the node stands for
  // view in the window widget shows.
  void ConnectView(AccessibleNode* node, WindowWidget* widget, const ViewState& view);
  // The extents and actions of the list's item at index.
  void ConnectItem(AccessibleNode* item, display_id window, const ViewState& list, int32 index);

 private:
  struct Target {
    BMessenger input;
    WindowWidget* widget = nullptr;
  };

  // Whether the window takes the user's input now: not while an alert is
  // up, the same rule as for clicks and keys.
  bool TakesInput(display_id window) const;
  void Send(display_id window, const BMessage& input);
  ClipRect RowRect(display_id window, display_id view, int32 index) const;
  // The FLTK field of a text control, or null.
  Fl_Input* FieldOf(display_id window, display_id view) const;

  std::map<display_id, Target> fTargets;
};
