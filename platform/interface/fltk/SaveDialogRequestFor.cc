/*
 * Copies a save panel's state into a request for the desktop's dialog, naming the parent only
 * while it is shown.
 */
#include "platform/interface/fltk/SaveDialogRequestFor.h"

#include <FL/Fl_Window.H>
#include <FL/x.H>

#include <cstdio>
#include <string>

SaveDialogRequest SaveDialogRequestFor(const FilePanelState& state, Fl_Window* parent) {
  SaveDialogRequest request;
  request.title = "Save";
  if (parent != nullptr && parent->shown()) {
    char id[32];
    // fl_xid needs a shown window. The id is written in hexadecimal: 42 becomes "x11:2a".
    std::snprintf(id, sizeof id, "x11:%lx", static_cast<unsigned long>(fl_xid(parent)));
    request.parentWindow = id;
    if (parent->label() != nullptr && parent->label()[0] != '\0') {
      request.title = std::string(parent->label()) + ": Save";
    }
  }
  request.folder = state.startFolder;
  request.fileTypes = state.fileTypes;
  return request;
}
