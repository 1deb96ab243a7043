#include "platform/interface/fltk/accessibility/WidgetMirror.h"

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Browser.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Window.H>

#include <string>

#include "platform/interface/fltk/ModalInput.h"
#include "platform/interface/fltk/accessibility/AccessibleNode.h"
#include "platform/interface/fltk/accessibility/DeferredWork.h"

namespace {

std::string LabelOf(const Fl_Widget* widget) {
  std::string text = widget->label() != nullptr ? widget->label() : "";
  size_t end = text.find_last_not_of(" \t");
  return end == std::string::npos ? std::string() : text.substr(0, end + 1);
}

ClipRect ScreenRectOf(const Fl_Widget* widget) {
  const Fl_Window* top = widget->top_window();
  int x = top != nullptr ? top->x() : 0;
  int y = top != nullptr ? top->y() : 0;
  if (widget == top) return ClipRect{x, y, widget->w(), widget->h()};
  return ClipRect{x + widget->x(), y + widget->y(), widget->w(), widget->h()};
}

// Whether the widget is there and its window takes the user's input (not
// while an alert is up).
bool TakesInput(Fl_Widget_Tracker& alive) {
  return !alive.deleted() && !modal_input::DropsInputFor(alive.widget()->top_window());
}

// Runs work with the widget later, if it still takes input then.
std::function<void()> Later(const std::shared_ptr<Fl_Widget_Tracker>& alive,
                            std::function<void(Fl_Widget*)> work) {
  return [alive, work] {
    if (TakesInput(*alive)) work(alive->widget());
  };
}

}  // namespace

WidgetMirror::WidgetMirror(Fl_Window* window, AccessibleNode* node) : fWindow(window), fNode(node) {
  fNode->extents = [window] { return ScreenRectOf(window); };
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
    node = std::make_unique<AccessibleNode>(AccessibleKind::kControl, ATK_ROLE_PUSH_BUTTON);
  } else if (dynamic_cast<Fl_Box*>(widget) != nullptr) {
    kind = Kind::kText;
    node = std::make_unique<AccessibleNode>(AccessibleKind::kLabel, ATK_ROLE_LABEL);
  } else {
    if (Fl_Group* group = widget->as_group()) {
      for (int i = 0; i < group->children(); i++) Add(group->child(i));
    }
    return;
  }
  auto alive = std::make_shared<Fl_Widget_Tracker>(widget);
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
        if (TakesInput(*alive)) static_cast<Fl_Input*>(alive->widget())->value(text.c_str());
      };
      break;
    case Kind::kBrowser:
      node->select = [alive](const std::vector<int>& chosen) {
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
  AccessibleNode* added = fNode->AddChild(std::move(node));
  fWidgets.push_back(Mirrored{kind, widget, alive, added});
}

void WidgetMirror::Refresh() {
  fNode->SetName(LabelOf(fWindow));
  for (const Mirrored& mirrored : fWidgets) {
    if (mirrored.alive->deleted()) continue;
    Fl_Widget* widget = mirrored.widget;
    AccessibleNode* node = mirrored.node;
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
    if (mirrored.kind != Kind::kBrowser) node->SetState(ATK_STATE_FOCUSED, Fl::focus() == widget);
  }
}

// The browser's lines as list items; the chosen line holds the focus while
// the browser has the keyboard.
void WidgetMirror::RefreshLines(const Mirrored& mirrored) {
  auto* browser = static_cast<Fl_Browser*>(mirrored.widget);
  AccessibleNode* list = mirrored.node;
  list->SetState(ATK_STATE_FOCUSED, Fl::focus() == browser);
  const int lines = browser->size();
  bool same = list->ChildCount() == lines;
  for (int i = 0; same && i < lines; i++) {
    const char* text = browser->text(i + 1);
    same = list->ChildAt(i)->Name() == (text != nullptr ? text : "");
  }
  if (!same) {
    while (list->ChildCount() > 0) list->RemoveChild(list->ChildCount() - 1);
    for (int i = 0; i < lines; i++) {
      auto item = std::make_unique<AccessibleNode>(AccessibleKind::kControl, ATK_ROLE_LIST_ITEM);
      const char* text = browser->text(i + 1);
      item->SetName(text != nullptr ? text : "");
      item->SetState(ATK_STATE_SELECTABLE, true);
      item->extents = list->extents;
      const int line = i + 1;
      auto pick = [line](int clicks) {
        return [line, clicks](Fl_Widget* w) {
          auto* shown = static_cast<Fl_Browser*>(w);
          shown->value(line);
          Fl::event_clicks(clicks);
          shown->do_callback();
        };
      };
      item->actions.push_back(
          {"select", "Selects the line, as a click does", Later(mirrored.alive, pick(0))});
      item->actions.push_back(
          {"activate", "Opens the line, as a double-click does", Later(mirrored.alive, pick(1))});
      list->AddChild(std::move(item));
    }
  }
  bool changed = false;
  for (int i = 0; i < lines; i++) {
    AccessibleNode* item = list->ChildAt(i);
    bool selected = browser->selected(i + 1) != 0;
    changed = changed || item->HasState(ATK_STATE_SELECTED) != selected;
    item->SetState(ATK_STATE_SELECTED, selected);
    item->SetState(ATK_STATE_FOCUSED, selected && Fl::focus() == browser);
  }
  if (changed) list->Emit("selection-changed");
}
