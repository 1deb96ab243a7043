/*
 * Fills nodes with closures that turn accessibility requests into input for a window. Most
 * requests become a message that passes through Send, which checks TakesInput and then uses the
 * messenger stored for the window id. Text editing goes to the FLTK field instead, and positions
 * are worked out from the widgets when asked.
 */
#include "platform/interface/fltk/accessibility/InputRouting.h"

#include <FL/Fl_Input.H>

#include <vector>

#include "platform/interface/UserInput.h"
#include "platform/interface/fltk/ListWidget.h"
#include "platform/interface/fltk/ModalInput.h"
#include "platform/interface/fltk/WindowWidget.h"
#include "platform/interface/fltk/accessibility/AccessibleNode.h"

void InputRouting::Add(display_id window, const BMessenger& input, WindowWidget* widget) {
  // Adding an id again replaces its messenger and widget.
  fTargets[window] = Target{input, widget};
}

void InputRouting::Remove(display_id window) { fTargets.erase(window); }

WindowWidget* InputRouting::WidgetOf(display_id window) const {
  auto found = fTargets.find(window);
  return found != fTargets.end() ? found->second.widget : nullptr;
}

void InputRouting::ConnectView(AccessibleNode* node, WindowWidget* widget,
                               const ViewState& view) {
  // The closures outlive this call, so they keep copies of the ids and not a reference to the
  // snapshot.
  const display_id windowId = widget->Id();
  const display_id viewId = view.id;
  const ClipRect frame = ViewWidget::FrameOf(view);
  // The window's position is read at each call, so a moved window is followed, while the view's
  // frame stays the one copied here. The widget must still exist when the extents are asked for.
  node->extents = [widget, frame] {
    return ClipRect{widget->x() + frame.x, widget->y() + frame.y, frame.w, frame.h};
  };
  if (view.flags & B_NAVIGABLE) {
    node->grabFocus = [this, windowId, viewId] { Send(windowId, UserInput::Focus(viewId)); };
  }
  switch (view.kind) {
    case ViewKind::kButton:
    case ViewKind::kRadioButton:
    case ViewKind::kCheckBox:
      node->actions.push_back(
          {"press", "Presses the control as a click does",
           [this, windowId, viewId] { Send(windowId, UserInput::Click(viewId)); }});
      break;
    case ViewKind::kTextControl:
      // What the field shows is what Enter takes, also when the text was
      // set a moment ago and the window has not said so yet.
      node->actions.push_back(
          {"activate", "Takes the typed text, as Enter does", [this, windowId, viewId] {
             Fl_Input* input = FieldOf(windowId, viewId);
             if (input == nullptr) return;
             Send(windowId, UserInput::CommitText(viewId, input->value()));
           }});
      // Typed into the field itself, so the field shows what the model has.
      node->editText = [this, windowId, viewId](const std::string& text) {
        // The text does not pass through Send, so the check that Send makes has to be made here.
        if (!TakesInput(windowId)) return;
        if (Fl_Input* input = FieldOf(windowId, viewId)) {
          input->value(text.c_str());
          // Setting an FLTK field's value does not run its callback, so it is run by hand to
          // report the change as typing would.
          input->do_callback();
        }
      };
      break;
    case ViewKind::kListView:
      node->select = [this, windowId, viewId](const std::vector<int>& chosen) {
        Send(windowId,
             UserInput::SetSelection(viewId, std::vector<int32>(chosen.begin(), chosen.end())));
      };
      break;
    default:
      break;
  }
}

void InputRouting::ConnectItem(AccessibleNode* item, display_id window, const ViewState& list,
                               int32 index) {
  const display_id viewId = list.id;
  item->extents = [this, window, viewId, index] { return RowRect(window, viewId, index); };
  item->actions.push_back(
      {"select", "Selects the item alone, as a click does", [this, window, viewId, index] {
         Send(window, UserInput::Select(viewId, index, false));
       }});
  // Items of a list that is not invocable get the select action alone.
  if (list.invocable) {
    item->actions.push_back(
        {"activate", "Invokes the item, as a double-click does",
         [this, window, viewId, index] { Send(window, UserInput::InvokeItem(viewId, index)); }});
  }
}

bool InputRouting::TakesInput(display_id window) const {
  auto found = fTargets.find(window);
  // An unknown id answers false before its widget is needed.
  return found != fTargets.end() && !modal_input::DropsInputFor(found->second.widget);
}

void InputRouting::Send(display_id window, const BMessage& input) {
  if (!TakesInput(window)) return;
  // TakesInput has just found this entry, so the result is used without another test.
  auto found = fTargets.find(window);
  // SendMessage is given a pointer to a message it may change, and input is const, hence the copy.
  BMessage copy(input);
  found->second.input.SendMessage(&copy);
}

ClipRect InputRouting::RowRect(display_id window, display_id view, int32 index) const {
  WindowWidget* shown = WidgetOf(window);
  // A window that is gone, or a view that is not shown by a ListWidget, gives an empty rectangle.
  if (shown == nullptr) return ClipRect{};
  auto* list = dynamic_cast<ListWidget*>(shown->FindView(view));
  if (list == nullptr) return ClipRect{};
  int row = list->RowHeight();
  // With the window at y 50, the list at 20, rows 16 high and a scroll of 32, row 3 starts at 50 +
  // 20 + 48 - 32 = 86. The result is not clipped, so a row scrolled out of view lies outside the
  // list's own rectangle.
  return ClipRect{shown->x() + list->x(),
                  shown->y() + list->y() + index * row - list->ScrollOffset(), list->w(), row};
}

Fl_Input* InputRouting::FieldOf(display_id window, display_id view) const {
  WindowWidget* shown = WidgetOf(window);
  if (shown == nullptr) return nullptr;
  ViewWidget* field = shown->FindView(view);
  // The cast also gives null when the view's focus widget is not a text field.
  return field != nullptr ? dynamic_cast<Fl_Input*>(field->FocusWidget()) : nullptr;
}
