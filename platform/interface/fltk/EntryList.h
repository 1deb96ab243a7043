// EntryList: the save panel's list of a folder's entries, a hold browser
// (one line chosen at a time) whose lines are replaced as a whole, each
// time counted (CountedLines.h). Lines are shown as they are, without
// FLTK's "@" formatting. Display thread only.
#pragma once

#include <FL/Fl_Hold_Browser.H>

#include <string>
#include <vector>

#include "platform/interface/fltk/CountedLines.h"

class EntryList : public Fl_Hold_Browser, public CountedLines {
 public:
  EntryList(int x, int y, int w, int h);

  // first (unless null), then lines.
  void ShowLines(const char* first, const std::vector<std::string>& lines);
  uint64_t LinesGeneration() const override { return fGeneration; }

 private:
  uint64_t fGeneration = 0;
};
