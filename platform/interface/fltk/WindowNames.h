// WindowNames: the names the program gave for its windows (ProgramIdentity.h),
// as the FLTK display puts them on the X windows. Display thread only.
#pragma once

#include <FL/Fl_Window.H>

#include <string>

namespace window_names {

// Gives window the program's window class; with none given, the window
// keeps FLTK's.
void ApplyClass(Fl_Window* window);

// The title of one of the display's own dialogs: "PROGRAM: dialog", or the
// dialog's name alone when the program gave no title.
std::string DialogTitle(const std::string& dialog);

// The title bar of an alert the program named alert ("noarg_alert"): the
// program's title ("Tabulant"), "About TITLE" for the alert named "About";
// the alert's name itself when the program gave no title.
std::string AlertTitle(const std::string& alert);

}  // namespace window_names
