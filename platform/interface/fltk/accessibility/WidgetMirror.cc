/*
 * Mirrors the widgets of an FLTK window as children of one accessible node. The constructor walks
 * the widget tree once, and Add pairs each supported widget with a node whose closures act on the
 * widget; Refresh then copies labels, texts and states from widgets to nodes, and has to be called
 * again after changes. Closures reach a widget through a shared tracker, which tells when it has
 * been deleted. Browser lines get nodes on demand, so RefreshLines updates those already made and
 * drops them when the lines change.
 */
#include "platform/interface/fltk/accessibility/WidgetMirror.h"

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Browser.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Window.H>

#include <string>

#include "platform/interface/fltk/CountedLines.h"
#include "platform/interface/fltk/ModalInput.h"
#include "platform/interface/fltk/accessibility/AccessibleNode.h"
#include "platform/interface/fltk/accessibility/DeferredWork.h"

namespace {

std::string LabelOf(const Fl_Widget* widget) {
  // FLTK gives a null label for a widget without one, and a string cannot be built from null.
  std::string text = widget->label() != nullptr ? widget->label() : "";
  size_t end = text.find_last_not_of(" \t");
  return end == std::string::npos ? std::string() : text.substr(0, end + 1);
}

ClipRect ScreenRectOf(const Fl_Widget* widget) {
  const Fl_Window* top = widget->top_window();
  int x = top != nullptr ? top->x() : 0;
  int y = top != nullptr ? top->y() : 0;
  // A top window's position is already on the screen, while a child's counts from its window. With
  // the window at x 200 and a button at 30, the button is at 230, but the window itself must stay
  // at 200 and not become 400.
  if (widget == top) return ClipRect{x, y, widget->w(), widget->h()};
  return ClipRect{x + widget->x(), y + widget->y(), widget->w(), widget->h()};
}

// Whether the widget is there and its window takes the user's input (not
// while an alert is up).
bool TakesInput(Fl_Widget_Tracker& alive) {
  // The deleted test has to come first, since the tracker's widget is null once the widget is
  // gone.
  return !alive.deleted() && !modal_input::DropsInputFor(alive.widget()->top_window());
}

// Runs work with the widget later, if it still takes input then.
std::function<void()> Later(const std::shared_ptr<Fl_Widget_Tracker>& alive,
                            std::function<void(Fl_Widget*)> work) {
  // The check runs when the action does, not when it is made. The tracker is shared because the
  // closure gets copied, and all copies must see the same deletion.
  return [alive, work] {
    if (TakesInput(*alive)) work(alive->widget());
  };
}

// The chosen lines' indices: a hold browser's one line, or each selected
// line of a browser that takes several.
std::vector<int> ChosenLines(Fl_Browser* browser) {
  std::vector<int> chosen;
  if (browser->type() == FL_MULTI_BROWSER) {
    for (int line = 1; line <= browser->size(); line++) {
      if (browser->selected(line)) chosen.push_back(line - 1);
    }
  } else if (browser->value() > 0) {
    chosen.push_back(browser->value() - 1);
  }
  return chosen;
}

// A browser's list node: its lines as items, made when first asked for.
void MakeLinesOnDemand(AccessibleNode* list, const std::shared_ptr<Fl_Widget_Tracker>& alive) {
  auto browser = [alive]() -> Fl_Browser* {
    // The cast relies on the caller passing a tracker of an Fl_Browser, as Add does for that kind.
    return alive->deleted() ? nullptr : static_cast<Fl_Browser*>(alive->widget());
  };
  auto count = [browser] { return browser() != nullptr ? browser()->size() : 0; };
  auto chosen = [browser] {
    return browser() != nullptr ? ChosenLines(browser()) : std::vector<int>();
  };
  // Copies the list's extents for its lines, so a line reports the rectangle of the whole browser.
  // The list's extents must therefore be set before this function is called.
  std::function<ClipRect()> extents = list->extents;
  auto make = [browser, alive, extents](int index) -> std::unique_ptr<AccessibleNode> {
    Fl_Browser* shown = browser();
    if (shown == nullptr) return nullptr;
    const int line = index + 1;
    auto item = std::make_unique<AccessibleNode>(AccessibleKind::kControl, ATK_ROLE_LIST_ITEM);
    const char* text = shown->text(line);
    // FLTK returns null for a line that does not exist; the item then gets an empty name.
    item->SetName(text != nullptr ? text : "");
    item->SetState(ATK_STATE_SELECTABLE, true);
    bool selected = shown->selected(line) != 0;
    item->SetState(ATK_STATE_SELECTED, selected);
    // Set here as well as in RefreshLines, because an item may be made between two refreshes.
    item->SetState(ATK_STATE_FOCUSED, selected && Fl::focus() == shown);
    item->extents = extents;
    auto pick = [line](int clicks) {
      return [line, clicks](Fl_Widget* w) {
        auto* picked = static_cast<Fl_Browser*>(w);
        picked->value(line);
        // Must be set before the callback runs, since a browser callback tells a double-click by
        // this count: 0 stands for a single click and 1 for a double one.
        Fl::event_clicks(clicks);
        picked->do_callback();
      };
    };
    item->actions.push_back({"select", "Selects the line, as a click does", Later(alive, pick(0))});
    item->actions.push_back(
        {"activate", "Opens the line, as a double-click does", Later(alive, pick(1))});
    return item;
  };
  list->MakeChildrenOnDemand(count, make, chosen);
}

}  // namespace

WidgetMirror::WidgetMirror(Fl_Window* window, AccessibleNode* node) : fWindow(window), fNode(node) {
  fNode->extents = [window] { return ScreenRectOf(window); };
  // Takes the children as they are now; Refresh after the loop gives their nodes the first names
  // and states.
  for (int i = 0; i < window->children(); i++) Add(window->child(i));
  Refresh();
}

void WidgetMirror::Add(Fl_Widget* widget) {
  Kind kind;
  std::unique_ptr<AccessibleNode> node;
  // A browser is a group (of its scroll bars): asked before groups.
  if (dynamic_cast<Fl_Browser*>(widget) != nullptr) {
    kind = Kind::kBrowser;
    node = std::make_unique<AccessibleNode>(AccessibleKind::kList, ATK_ROLE_LIST);
  } else if (dynamic_cast<Fl_Input*>(widget) != nullptr) {
    kind = Kind::kField;
    node = std::make_unique<AccessibleNode>(AccessibleKind::kTextField, ATK_ROLE_ENTRY);
    node->SetState(ATK_STATE_SINGLE_LINE, true);
    node->SetState(ATK_STATE_EDITABLE, true);
  } else if (dynamic_cast<Fl_Button*>(widget) != nullptr) {
    kind = Kind::kButton;
    // Classes derived from Fl_Button land here too and get the same push button role.
    node = std::make_unique<AccessibleNode>(AccessibleKind::kControl, ATK_ROLE_PUSH_BUTTON);
  } else if (dynamic_cast<Fl_Box*>(widget) != nullptr) {
    kind = Kind::kText;
    node = std::make_unique<AccessibleNode>(AccessibleKind::kLabel, ATK_ROLE_LABEL);
  } else {
    // A group gets no node of its own: its children are added straight under the window's node,
    // however deep they are. A widget that is neither a known kind nor a group is left out.
    if (Fl_Group* group = widget->as_group()) {
      for (int i = 0; i < group->children(); i++) Add(group->child(i));
    }
    return;
  }
  auto alive = std::make_shared<Fl_Widget_Tracker>(widget);
  // Has to be set before the browser case below, which copies it for the lines.
  node->extents = [alive] { return alive->deleted() ? ClipRect{} : ScreenRectOf(alive->widget()); };
  if (kind != Kind::kText) {
    node->SetState(ATK_STATE_FOCUSABLE, true);
    node->grabFocus = Later(alive, [](Fl_Widget* w) { w->take_focus(); });
  }
  switch (kind) {
    case Kind::kButton:
      node->actions.push_back({"press", "Presses the button, as a click does",
                               Later(alive, [](Fl_Widget* w) { w->do_callback(); })});
      break;
    case Kind::kField:
      // The field's callback is what Enter runs.
      node->actions.push_back({"activate", "Takes the typed text, as Enter does",
                               Later(alive, [](Fl_Widget* w) { w->do_callback(); })});
      node->editText = [alive](const std::string& text) {
        // Changes the text without running the callback, since that would act as Enter; the
        // activate action does that separately.
        if (TakesInput(*alive)) static_cast<Fl_Input*>(alive->widget())->value(text.c_str());
      };
      break;
    case Kind::kBrowser:
      MakeLinesOnDemand(node.get(), alive);
      node->select = [alive](const std::vector<int>& chosen) {
        // An empty choice leaves the browser's selection as it is.
        if (!TakesInput(*alive) || chosen.empty()) return;
        auto* browser = static_cast<Fl_Browser*>(alive->widget());
        browser->value(chosen.back() + 1);
        Fl::event_clicks(0);
        browser->do_callback();
      };
      break;
    case Kind::kText:
      break;
  }
  // The window's node takes ownership, so the plain pointer it returns is what is kept for later
  // refreshes.
  AccessibleNode* added = fNode->AddChild(std::move(node));
  // The generation starts at 0 with no stored lines or choice, so the first refresh compares the
  // browser with an empty one.
  fWidgets.push_back(Mirrored{kind, widget, alive, added, 0, {}, {}});
}

void WidgetMirror::Refresh() {
  fNode->SetName(LabelOf(fWindow));
  for (Mirrored& mirrored : fWidgets) {
    // The stored widget pointer must not be used after deletion. The node stays in the tree with
    // its last state.
    if (mirrored.alive->deleted()) continue;
    Fl_Widget* widget = mirrored.widget;
    AccessibleNode* node = mirrored.node;
    // The _r forms take the parents into account, so a widget in an inactive or hidden group
    // counts as inactive or hidden too.
    bool enabled = widget->active_r() != 0;
    node->SetState(ATK_STATE_ENABLED, enabled);
    node->SetState(ATK_STATE_SENSITIVE, enabled);
    node->SetState(ATK_STATE_SHOWING, widget->visible_r() != 0);
    switch (mirrored.kind) {
      case Kind::kField:
        node->SetName(LabelOf(widget));
        node->SetText(static_cast<Fl_Input*>(widget)->value());
        break;
      case Kind::kButton:
      case Kind::kText:
        node->SetName(LabelOf(widget));
        node->SetText(LabelOf(widget));
        break;
      case Kind::kBrowser:
        RefreshLines(mirrored);
        break;
    }
    // RefreshLines sets a browser's focus itself, before that of its lines.
    if (mirrored.kind != Kind::kBrowser) node->SetState(ATK_STATE_FOCUSED, Fl::focus() == widget);
  }
}

// Also records what it saw, so a second call without a change in between returns false. Call it
// once for each refresh.
bool WidgetMirror::LinesChanged(Mirrored& mirrored) {
  auto* browser = static_cast<Fl_Browser*>(mirrored.widget);
  if (auto* counted = dynamic_cast<CountedLines*>(browser)) {
    // A changed counter is enough, which spares comparing the text of every line.
    bool changed = counted->LinesGeneration() != mirrored.generation;
    mirrored.generation = counted->LinesGeneration();
    return changed;
  }
  const int lines = browser->size();
  // The counts are compared first, so the loop cannot read past the stored lines.
  bool same = static_cast<int>(mirrored.lines.size()) == lines;
  for (int i = 0; same && i < lines; i++) {
    const char* text = browser->text(i + 1);
    same = mirrored.lines[i] == (text != nullptr ? text : "");
  }
  if (same) return false;
  // Stores the texts for the next comparison; a browser without a counter has no cheaper sign of a
  // change.
  mirrored.lines.clear();
  for (int i = 0; i < lines; i++) {
    const char* text = browser->text(i + 1);
    mirrored.lines.push_back(text != nullptr ? text : "");
  }
  return true;
}

// The browser's lines are made when asked for (and made again once they
// changed); the chosen line holds the focus while the browser has the
// keyboard.
void WidgetMirror::RefreshLines(Mirrored& mirrored) {
  auto* browser = static_cast<Fl_Browser*>(mirrored.widget);
  AccessibleNode* list = mirrored.node;
  const bool focused = Fl::focus() == browser;
  list->SetState(ATK_STATE_FOCUSED, focused);
  if (LinesChanged(mirrored)) {
    // Old items must go before the event, or a listener asking for lines in reply could get
    // outdated ones. It also comes before the loop below, which matches items to lines by index.
    list->ForgetMadeChildren();
    list->Emit("visible-data-changed");
  }
  std::vector<int> chosen = ChosenLines(browser);
  // Compares indices alone, so a choice that stays on the same line number is no change even if
  // the texts differ.
  bool changed = chosen != mirrored.chosen;
  mirrored.chosen = chosen;
  // Goes through the items made so far and creates none; the others read their state from the
  // browser when they are made.
  for (const auto& [index, item] : list->MadeChildren()) {
    bool selected = browser->selected(index + 1) != 0;
    item->SetState(ATK_STATE_SELECTED, selected);
    item->SetState(ATK_STATE_FOCUSED, selected && focused);
  }
  // Sent last, so that a listener finds the items' new states already in place.
  if (changed) list->Emit("selection-changed");
}
