#include "platform/interface/fltk/DialogHints.h"

#include <FL/Fl_Window.H>
#include <FL/x.H>

namespace dialog_hints {

namespace {

void SetAtom(Window window, const char* property, const char* value, int mode) {
  Atom name = XInternAtom(fl_display, property, False);
  Atom atom = XInternAtom(fl_display, value, False);
  XChangeProperty(fl_display, window, name, XA_ATOM, 32, mode,
                  reinterpret_cast<unsigned char*>(&atom), 1);
}

}  // namespace

void Show(Fl_Window* dialog, Fl_Window* owner, bool modal, const std::string& role) {
  // FLTK creates and maps the X window in one call. With the server held,
  // a window manager reads the window's properties only once the hints
  // below are set, however quickly it answers the map request. A window
  // that is up already (FLTK maps one that takes the focus while no
  // window manager runs) gets the hints that may change on a shown window.
  const bool first = !dialog->shown();
  if (first) {
    XGrabServer(fl_display);
    dialog->show();
  }
  const Window window = fl_xid(dialog);
  if (window != 0) {
    if (owner != nullptr && owner->shown()) XSetTransientForHint(fl_display, window, fl_xid(owner));
    SetAtom(window, "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_DIALOG", PropModeReplace);
    if (modal && first) SetAtom(window, "_NET_WM_STATE", "_NET_WM_STATE_MODAL", PropModeAppend);
    if (!role.empty()) {
      XChangeProperty(fl_display, window, XInternAtom(fl_display, "WM_WINDOW_ROLE", False),
                      XA_STRING, 8, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(role.data()),
                      static_cast<int>(role.size()));
    }
  }
  if (first) {
    XUngrabServer(fl_display);
  } else {
    dialog->show();
  }
  XFlush(fl_display);
}

}  // namespace dialog_hints
