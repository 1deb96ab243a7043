// DialogMirrors: the display's windows that show no kit window, mirrored
// in the accessibility tree while they are shown.
//
// Refresh, at each turn of the FLTK loop, looks at the shown FLTK windows
// other than kitWindows and the override ones (menus and tooltips are not
// dialogs). Each new one becomes a child of root: an alert from the state
// its dialog shows (its text as a label, then its buttons, the last the
// default one with the focus; pressing one clicks it on the dialog, as
// long as the dialog is there), any other window (the save panel, its
// question) from its FLTK widgets (WidgetMirror), which are read again at
// each later Refresh. The node of a window no longer shown is removed from
// root, after active has forgotten it. NodeOf gives a shown window's node,
// or null. Clear drops the widget mirrors; the nodes stay root's. Display
// thread only.
#pragma once

#include <map>
#include <memory>
#include <set>

#include "platform/interface/fltk/accessibility/WidgetMirror.h"

class AccessibleNode;
class ActiveWindow;
class Fl_Window;

class DialogMirrors {
 public:
  void Refresh(AccessibleNode* root, const std::set<Fl_Window*>& kitWindows,
               ActiveWindow& active);
  AccessibleNode* NodeOf(Fl_Window* window) const;
  void Clear();

 private:
  struct Mirror {
    AccessibleNode* node = nullptr;
    std::unique_ptr<WidgetMirror> widgets;  // null for an alert
  };

  std::map<Fl_Window*, Mirror> fMirrors;
};
