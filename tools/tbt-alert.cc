// tbt-alert: shows one of the program's own alerts on the display, for the
// scripts around it (the file-manager action that reads file tags first
// tells the user what it could not import).
//
//   tbt-alert TITLE TEXT [BUTTON]       BUTTON defaults to "OK"
//
// Waits until the user answers. Exit status: 0 once answered, 1 when the
// display cannot be opened, 2 for a usage error.
#include <cstdio>

#include "app/TabulantIdentity.h"
#include "platform/app/AppHooks.h"
#include "platform/interface/BAlert.h"

int main(int argc, char** argv) {
  if (argc < 3 || argc > 4) {
    std::fputs("usage: tbt-alert TITLE TEXT [BUTTON]\n", stderr);
    return 2;
  }
  ProgramIdentity identity = TabulantIdentity();
  identity.name = "tbt-alert";
  // The script's TITLE is worded for people already: it is the title bar
  // as given, not the program's title.
  identity.title.clear();
  SetProgramIdentity(identity);
  // The display comes up as it does for the application (its startup hook
  // opens it and says why when it cannot) and goes down the same way.
  if (RunStartupHooks() != B_OK) return 1;
  BAlert* alert = new BAlert(argv[1], argv[2], argc == 4 ? argv[3] : "OK", nullptr, nullptr,
                             B_WIDTH_AS_USUAL, B_WARNING_ALERT);
  alert->Go();
  RunQuitHooks();
  return 0;
}
