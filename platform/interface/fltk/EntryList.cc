#include "platform/interface/fltk/EntryList.h"

EntryList::EntryList(int x, int y, int w, int h) : Fl_Hold_Browser(x, y, w, h) {
  format_char(0);
}

void EntryList::ShowLines(const char* first, const std::vector<std::string>& lines) {
  clear();
  if (first != nullptr) add(first);
  for (const std::string& line : lines) add(line.c_str());
  ++fGeneration;
}
