// WidgetMirror: the accessibility objects of an FLTK window that shows no
// kit window or kit alert, such as the display's own save panel.
//
// Such a window has no snapshots to build from, so the mirror reads its
// FLTK widgets: each text field (Fl_Input, named by its label), button,
// browser with its lines, and box (a label) becomes a child of the
// window's node. Refresh, called at each turn of the FLTK loop, brings
// names, texts, lines, selection, focus and enabled states up to date and
// announces what changed. A browser's lines are objects made only when an
// assistive technology asks for them (the list manages its descendants),
// so a folder of many entries costs what it costs without one; a browser
// that counts its changes (CountedLines) is not read line by line at each
// turn. Actions run the widget's own callback, as the
// click, double-click or Enter they stand for would, and do nothing once
// the widget is gone or while an alert keeps input from its window
// (ModalInput). Display thread only.
#pragma once

#include <FL/Fl.H>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class AccessibleNode;
class Fl_Window;

class WidgetMirror {
 public:
  // node: the window's object in the tree, which the mirror fills.
  WidgetMirror(Fl_Window* window, AccessibleNode* node);
  WidgetMirror(const WidgetMirror&) = delete;
  WidgetMirror& operator=(const WidgetMirror&) = delete;

  void Refresh();

 private:
  enum class Kind { kField, kButton, kBrowser, kText };
  struct Mirrored {
    Kind kind;
    Fl_Widget* widget;
    std::shared_ptr<Fl_Widget_Tracker> alive;
    AccessibleNode* node;
    // Browsers: what the lines were at the last turn, and the chosen ones.
    uint64_t generation = 0;
    std::vector<std::string> lines;  // for browsers that do not count
    std::vector<int> chosen;
  };

  void Add(Fl_Widget* widget);
  void RefreshLines(Mirrored& browser);
  // Whether the browser's lines differ from the last turn's (and notes them).
  static bool LinesChanged(Mirrored& browser);

  Fl_Window* fWindow;
  AccessibleNode* fNode;
  std::vector<Mirrored> fWidgets;
};
