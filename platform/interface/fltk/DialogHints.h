// DialogHints: shows a dialog's X window with what a window manager needs to
// keep it with the window it belongs to.
//
// The dialog gets the dialog window type (_NET_WM_WINDOW_TYPE_DIALOG) and,
// when it has an owner that is shown, WM_TRANSIENT_FOR naming the owner; a
// modal dialog also gets _NET_WM_STATE_MODAL; a role, when given, is its
// WM_WINDOW_ROLE (the name scripts find it by). The hints are on the window
// before a window manager first looks at it. A dialog that is shown already
// is brought to the front, with its owner and type set again. Display
// thread only.
#pragma once

#include <string>

class Fl_Window;

namespace dialog_hints {

void Show(Fl_Window* dialog, Fl_Window* owner, bool modal, const std::string& role = "");

}  // namespace dialog_hints
