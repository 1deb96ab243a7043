/*
 * Reads the program identity anew on each call and turns it into a window class or a title; with
 * the title "Tabulant", the dialog "Open" becomes "Tabulant: Open".
 */
#include "platform/interface/fltk/WindowNames.h"

#include "platform/support/ProgramIdentity.h"

namespace window_names {

void ApplyClass(Fl_Window* window) {
  const std::string& windowClass = TheProgramIdentity().windowClass;
  if (!windowClass.empty()) window->xclass(windowClass.c_str());
}

std::string DialogTitle(const std::string& dialog) {
  const std::string& title = TheProgramIdentity().title;
  return title.empty() ? dialog : title + ": " + dialog;
}

std::string AlertTitle(const std::string& alert) {
  const std::string& title = TheProgramIdentity().title;
  if (title.empty()) return alert;
  return alert == "About" ? "About " + title : title;
}

}  // namespace window_names
