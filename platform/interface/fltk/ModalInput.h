// ModalInput: what the display does with the user's input while an alert is
// up. Alerts are modal for the whole application.
//
// While any alert is shown, clicks, keys, wheel turns, drops and close-box
// requests meant for the application's other windows (its windows and file
// panels) are dropped before FLTK sees them, not queued for later; a click
// there brings the newest alert to the front. A key that is held down when
// an alert comes up or goes away is ignored everywhere, the alerts included,
// until it is let go, so that a held Return cannot invoke an item, answer
// the alert that opened and invoke the item again. A key let go while the
// program did not have the keyboard (Alt+Tab, another program's dialog)
// sends no release here: each time one of the program's windows gains or
// loses the keyboard, and when an alert comes or goes, the keys the X
// server no longer holds down are forgotten.
//
// Install() once the display is open (an event dispatch installed before it
// still gets what the rule lets through); AlertShown and AlertHidden are
// told by every alert window (a hidden alert may be told twice). Input that
// reaches a window another way (an assistive technology's action) asks
// DropsInputFor first. Display thread only.
#pragma once

class Fl_Window;

namespace modal_input {

void Install();
void AlertShown(Fl_Window* alert);
void AlertHidden(Fl_Window* alert);
// Whether the user's input meant for window (or for a widget inside it) is
// dropped now: an alert is shown and window is none of the alerts.
bool DropsInputFor(const Fl_Window* window);

}  // namespace modal_input
