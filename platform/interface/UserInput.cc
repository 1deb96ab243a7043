/*
 * Builds the input messages in layers: Action sets the code and the action number, ViewAction adds
 * the view's id, and the public functions append the fields their action needs. Nothing is posted
 * here; the caller gets the message by value. The field names and types must match what the window
 * reads, so change both sides together.
 */
#include "platform/interface/UserInput.h"

namespace {

BMessage Action(UserAction action) {
  BMessage message(UserInput::kUserInputCode);
  message.AddInt32("action", static_cast<int32>(action));
  return message;
}

BMessage ViewAction(UserAction action, display_id view) {
  BMessage message = Action(action);
  // The id is unsigned and the field signed; casting back to display_id gives the same id.
  message.AddInt64("view", static_cast<int64>(view));
  return message;
}

}  // namespace

BMessage UserInput::Click(display_id view) { return ViewAction(UserAction::kClick, view); }

BMessage UserInput::Select(display_id view, int32 index, bool extend) {
  BMessage message = ViewAction(UserAction::kSelect, view);
  message.AddInt32("index", index);
  message.AddBool("extend", extend);
  return message;
}

BMessage UserInput::SetSelection(display_id view, const std::vector<int32>& indices) {
  BMessage message = ViewAction(UserAction::kSetSelection, view);
  // Repeated adds under one name keep the order of indices. An empty selection adds no "index"
  // field, so its absence means that nothing is selected.
  for (int32 index : indices) message.AddInt32("index", index);
  return message;
}

BMessage UserInput::InvokeItem(display_id view, int32 index) {
  BMessage message = ViewAction(UserAction::kInvokeItem, view);
  message.AddInt32("index", index);
  return message;
}

BMessage UserInput::Focus(display_id view) { return ViewAction(UserAction::kFocus, view); }

BMessage UserInput::TextChanged(display_id view, const char* text) {
  BMessage message = ViewAction(UserAction::kTextChanged, view);
  // A null text is sent as an empty one, so the field is present in every such message.
  message.AddString("text", text != nullptr ? text : "");
  return message;
}

BMessage UserInput::CommitText(display_id view, const char* text) {
  BMessage message = ViewAction(UserAction::kCommitText, view);
  message.AddString("text", text != nullptr ? text : "");
  return message;
}

BMessage UserInput::Tab(bool backward) {
  BMessage message = Action(UserAction::kTab);
  message.AddBool("backward", backward);
  return message;
}

BMessage UserInput::Close() { return Action(UserAction::kClose); }

BMessage UserInput::Barrier(uint64 token) {
  BMessage message = Action(UserAction::kBarrier);
  // The token travels as a signed number too, and must be cast back to uint64 before it is
  // compared.
  message.AddInt64("token", static_cast<int64>(token));
  return message;
}

BMessage UserInput::DragItem(display_id view, int32 index, int32 x, int32 y) {
  BMessage message = ViewAction(UserAction::kDragItem, view);
  message.AddInt32("index", index);
  message.AddInt32("x", x);
  message.AddInt32("y", y);
  return message;
}
