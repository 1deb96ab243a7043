// UserInput: the messages a display backend posts to a window's looper for
// what the user does.
//
// Each is a BMessage with what == kUserInputCode, an int32 "action" (one of
// UserAction), an int64 "view" (the view's display id; absent for actions on
// the window) and the fields named below. The window applies it to its views
// on its own thread before the next message runs: an action on a view that
// is gone, disabled or of the wrong kind is dropped. Build them with these
// functions so every backend sends the same thing. Thread-safe.
#pragma once

#include "platform/app/BMessage.h"
#include "platform/interface/DisplayState.h"

enum class UserAction : int32 {
  kClick = 1,       // a button is pressed; a radio button or check box is clicked
  kSelect = 2,      // "index", "extend": a click on a list item
  kSetSelection = 3,  // "index" (several): the list's whole selection, as the display shows it
  kInvokeItem = 4,  // "index": a double-click or Enter on a list item
  kFocus = 5,       // the view takes the keyboard focus (a commit of the one left)
  kTextChanged = 6,  // "text": the user edited a text control's text, not committed
  kCommitText = 7,  // "text": Enter in a text control
  kTab = 8,         // "backward": Tab or Shift-Tab moves the focus
  kClose = 9,       // the window's close box
  kBarrier = 10,    // "token": answered by DisplayBackend::InputHandled once the
                    // window has handled everything before it, and what that posted
  kDragItem = 11,   // "index", "x", "y": a drag begins on a list item
};

class UserInput {
 public:
  static constexpr uint32 kUserInputCode = '_UIN';

  static BMessage Click(display_id view);
  static BMessage Select(display_id view, int32 index, bool extend);
  static BMessage SetSelection(display_id view, const std::vector<int32>& indices);
  static BMessage InvokeItem(display_id view, int32 index);
  static BMessage Focus(display_id view);
  static BMessage TextChanged(display_id view, const char* text);
  static BMessage CommitText(display_id view, const char* text);
  static BMessage Tab(bool backward);
  static BMessage Close();
  static BMessage Barrier(uint64 token);
  static BMessage DragItem(display_id view, int32 index, int32 x, int32 y);
};
