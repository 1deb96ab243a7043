/*
 * Keeps the children of root that stand for dialogs in step with the windows FLTK shows. Each
 * Refresh collects the windows that qualify, drops the mirrors of those no longer among them, then
 * rereads or creates the rest. An alert's nodes are built once from its state and not read again,
 * while another window keeps a WidgetMirror that is refreshed on each later pass. Root owns the
 * nodes; the map only points at them.
 */
#include "platform/interface/fltk/accessibility/DialogMirrors.h"

#include <FL/Fl.H>
#include <FL/Fl_Window.H>

#include <functional>

#include "platform/interface/UserInput.h"
#include "platform/interface/fltk/AlertWindow.h"
#include "platform/interface/fltk/accessibility/AccessibleNode.h"
#include "platform/interface/fltk/accessibility/FocusRules.h"

namespace {

ClipRect WindowRect(const Fl_Window* window) {
  return ClipRect{window->x(), window->y(), window->w(), window->h()};
}

// press(index) chooses a button.
std::unique_ptr<AccessibleNode> MakeAlert(const AlertState& state, Fl_Window* widget,
                                          std::function<void(int32)> press) {
  auto node = std::make_unique<AccessibleNode>(AccessibleKind::kWindow, ATK_ROLE_ALERT);
  node->SetName(state.title);
  node->SetId(state.role);
  node->SetDescription(state.text);
  node->SetState(ATK_STATE_MODAL, true);
  // The closures below may be called after the dialog is deleted, so they ask the tracker before
  // touching the widget. It is shared so that all copies of a closure use the one tracker
  // registered with FLTK.
  auto alive = std::make_shared<Fl_Widget_Tracker>(widget);
  node->extents = [alive] {
    return alive->deleted() ? ClipRect{} : WindowRect(static_cast<Fl_Window*>(alive->widget()));
  };
  auto text = std::make_unique<AccessibleNode>(AccessibleKind::kLabel, ATK_ROLE_LABEL);
  text->SetName(state.text);
  text->SetText(state.text);
  // The text and the buttons have no rectangles of their own here; each reports that of the whole
  // alert.
  text->extents = node->extents;
  node->AddChild(std::move(text));
  for (size_t i = 0; i < state.buttons.size(); i++) {
    auto button = std::make_unique<AccessibleNode>(AccessibleKind::kControl, ATK_ROLE_PUSH_BUTTON);
    button->SetName(state.buttons[i]);
    button->extents = node->extents;
    const int32 index = static_cast<int32>(i);
    button->actions.push_back(
        {"press", "Chooses this answer, as a click does", [press, index] { press(index); }});
    // The last button is the default: with three buttons that is index 2, where i + 1 equals 3.
    bool isDefault = i + 1 == state.buttons.size();
    button->SetState(ATK_STATE_FOCUSABLE, true);
    button->SetState(ATK_STATE_DEFAULT, isDefault);
    button->SetState(ATK_STATE_FOCUSED, isDefault);
    node->AddChild(std::move(button));
  }
  return node;
}

std::unique_ptr<AccessibleNode> MakeAlertOf(AlertWindow* alert) {
  auto alive = std::make_shared<Fl_Widget_Tracker>(alert);
  auto press = [alive](int32 index) {
    if (!alive->deleted()) {
      // Buttons count from 0 here but from 1 in the click, so the first button sends Click(1).
      static_cast<AlertWindow*>(alive->widget())->Send(UserInput::Click(index + 1));
    }
  };
  return MakeAlert(alert->State(), alert, press);
}

}  // namespace

void DialogMirrors::Refresh(AccessibleNode* root, const std::set<Fl_Window*>& kitWindows,
                            ActiveWindow& active) {
  std::set<Fl_Window*> shown;
  for (Fl_Window* window = Fl::first_window(); window != nullptr;
       window = Fl::next_window(window)) {
    if (!window->override() && kitWindows.count(window) == 0) shown.insert(window);
  }
  for (auto it = fMirrors.begin(); it != fMirrors.end();) {
    if (shown.count(it->first) != 0) {
      ++it;
      continue;
    }
    // The order matters: active and the widget mirror both hold this node, so they let go of it
    // before root removes it.
    active.Forget(it->second.node);
    it->second.widgets.reset();
    root->RemoveChild(it->second.node);
    // erase gives the next entry, so the loop steps forward itself only for mirrors that stay.
    it = fMirrors.erase(it);
  }
  for (Fl_Window* window : shown) {
    auto found = fMirrors.find(window);
    if (found != fMirrors.end()) {
      // An alert has no widget mirror, so there is nothing to reread for it.
      if (found->second.widgets) found->second.widgets->Refresh();
      continue;
    }
    // The reference stays good while the entry is filled, since a std::map does not move its
    // entries.
    Mirror& mirror = fMirrors[window];
    if (auto* alert = dynamic_cast<AlertWindow*>(window)) {
      mirror.node = root->AddChild(MakeAlertOf(alert));
    } else {
      mirror.node = root->AddChild(
          std::make_unique<AccessibleNode>(AccessibleKind::kWindow, ATK_ROLE_DIALOG));
      mirror.widgets = std::make_unique<WidgetMirror>(window, mirror.node);
    }
  }
}

AccessibleNode* DialogMirrors::NodeOf(Fl_Window* window) const {
  auto found = fMirrors.find(window);
  return found != fMirrors.end() ? found->second.node : nullptr;
}

void DialogMirrors::Clear() { fMirrors.clear(); }
