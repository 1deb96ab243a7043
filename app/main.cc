// The application's entry. Every role of the image passes here: the kits
// learn the program's identity before the application object, whose
// construction already plays the file manager's role when the image was
// started by a user or a file manager.
#include "app/TabulantIdentity.h"
#include "app/mytbtApp.h"
#include "platform/tracker/CommandLineTexts.h"

namespace {

constexpr const char* kUsage =
    "usage: tabulant [FILE | FOLDER | file:URI]...\n"
    "Opens Tabulant's window on the files given; a folder stands for every entry in it.\n"
    "The running Tabulant takes them when there is one; the command returns at once.\n"
    "  tabulant --help      this text\n"
    "  tabulant --version   the version\n"
    "A file named like one of these is given as ./--help.\n";
constexpr const char* kVersion = "Tabulant 1.0beta\n";

}  // namespace

int main() {
  SetProgramIdentity(TabulantIdentity());
  SetCommandLineTexts(kUsage, kVersion);
  tbtApp = new mytbtApp();
  tbtApp->Run();
  delete tbtApp;
  return 0;
}
