/*
 * Fills the entry list and, when several lines may be chosen, handles the keys that move or choose
 * before the hold browser sees them.
 */
#include "platform/interface/fltk/EntryList.h"

#include <FL/Fl.H>

EntryList::EntryList(int x, int y, int w, int h, bool several) : Fl_Hold_Browser(x, y, w, h) {
  format_char(0);
  if (several) type(FL_MULTI_BROWSER);
}

void EntryList::ShowLines(const char* first, const std::vector<std::string>& lines) {
  clear();
  if (first != nullptr) add(first);
  for (const std::string& line : lines) add(line.c_str());
  ++fGeneration;
}

int EntryList::handle(int event) {
  if (type() == FL_MULTI_BROWSER && event == FL_KEYBOARD) {
    const int key = Fl::event_key();
    if (key == FL_Enter || key == FL_KP_Enter) return 0;  // the default button's
    if (MoveOrChoose(key, Fl::event_state())) return 1;
  }
  return Fl_Hold_Browser::handle(event);
}

bool EntryList::MoveOrChoose(int key, int state) {
  // In a list of several, the line the keyboard is on is value().
  const int at = value();
  if (key == ' ') {
    if (at < 1) return true;
    select(at, !selected(at));
  } else if (key == FL_Up || key == FL_Down) {
    const int to = key == FL_Up ? at - 1 : at + 1;
    if (to < 1 || to > size()) return true;
    if ((state & FL_CTRL) != 0) {
      // Setting a line to the state it already has still makes it value(), where the next key
      // starts.
      select(to, selected(to));  // the keyboard moves; the choice stays
    } else {
      if ((state & FL_SHIFT) == 0) deselect();
      select(to, 1);
    }
    make_visible(to);
  } else {
    return false;
  }
  set_changed();
  do_callback();
  return true;
}
