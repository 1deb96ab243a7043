// EntryList: a file panel's list of a folder's entries, a hold browser
// (one line chosen at a time) whose lines are replaced as a whole, each
// time counted (CountedLines.h). Lines are shown as they are, without
// FLTK's "@" formatting. With several, lines are chosen as in a file
// manager: a click chooses one, Ctrl-click adds or drops one, Shift-click a
// range; from the keyboard Up and Down choose the next line alone, with
// Shift they add it, with Ctrl they only move, and Space adds or drops the
// line moved to; Enter is left to the window's default button. Display
// thread only.
#pragma once

#include <FL/Fl_Hold_Browser.H>

#include <string>
#include <vector>

#include "platform/interface/fltk/CountedLines.h"

class EntryList : public Fl_Hold_Browser, public CountedLines {
 public:
  EntryList(int x, int y, int w, int h, bool several = false);

  int handle(int event) override;

  // first (unless null), then lines.
  void ShowLines(const char* first, const std::vector<std::string>& lines);
  uint64_t LinesGeneration() const override { return fGeneration; }

 private:
  // The keys of a list of several; false when the key is not one of them.
  bool MoveOrChoose(int key, int state);

  uint64_t fGeneration = 0;
};
