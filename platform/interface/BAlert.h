// BAlert: a modal dialog with a text and up to three buttons.
//
// Create it with new, give it shortcuts if wanted, and call Go(), which
// shows the dialog through the display and blocks the calling thread until
// the user chooses a button; Go returns that button's index (0 for the
// first label) and deletes the alert. A NULL label means no button; the
// buttons are those before the first NULL label, shown left to right, the
// last one the default (Enter). When the application quits while the alert
// is up, Go returns -1. An alert opened on a window's thread belongs to that
// window (the display keeps it over it); one opened elsewhere belongs to
// none. While any alert is up, the display drops what the user does in the
// application's other windows and panels. The caller must hold no lock the
// display needs (a window's own thread may call Go: the display never takes
// a window's lock).
// Until Go, one thread at a time; Go may be called once.
//
// Linked into a program, the kit is also its launch-failure notice
// (AppHooks.h): an alert "launch_fail_alert" with the reason and "OK".
#pragma once

#include <string>
#include <vector>

#include "platform/interface/InterfaceDefs.h"
#include "platform/support/SupportDefs.h"

class BAlert {
 public:
  BAlert(const char* title, const char* text, const char* button0,
         const char* button1 = nullptr, const char* button2 = nullptr,
         button_width width = B_WIDTH_AS_USUAL, alert_type type = B_INFO_ALERT);
  BAlert(const char* title, const char* text, const char* button0, const char* button1,
         const char* button2, button_width width, button_spacing spacing, alert_type type);
  virtual ~BAlert();
  BAlert(const BAlert&) = delete;
  BAlert& operator=(const BAlert&) = delete;

  // Binds a key (e.g. B_ESCAPE) to the button at index; a later binding of
  // the same key or index replaces the earlier one. Out-of-range indices are
  // ignored.
  void SetShortcut(int32 index, char key);
  // The key bound to the button at index, or 0.
  char Shortcut(int32 index) const;

  // Shows the alert, waits for the answer, deletes the alert and returns the
  // chosen index (-1 when the application quits first).
  int32 Go();

  const char* Title() const { return fTitle.c_str(); }
  const char* Text() const { return fText.c_str(); }
  int32 CountButtons() const { return static_cast<int32>(fButtons.size()); }
  const char* ButtonLabel(int32 index) const;
  button_width ButtonWidth() const { return fWidth; }
  button_spacing ButtonSpacing() const { return fSpacing; }
  alert_type Type() const { return fType; }

 private:
  std::string fTitle;
  std::string fText;
  std::vector<std::string> fButtons;
  std::vector<char> fShortcuts;  // one per button, 0 for none
  button_width fWidth;
  button_spacing fSpacing;
  alert_type fType;
};
