#include "platform/interface/fltk/EntryList.h"

EntryList::EntryList(int x, int y, int w, int h) : Fl_Hold_Browser(x, y, w, h) {
  format_char(0);
}

void EntryList::ShowLines(const std::vector<std::string>& lines) {
  clear();
  for (const std::string& line : lines) add(line.c_str());
  ++fGeneration;
}
