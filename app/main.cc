// The application's entry. Every role of the image passes here: the kits
// learn the program's identity before the application object, whose
// construction already plays the file manager's role when the image was
// started by a user or a file manager.
#include <optional>

#include "app/TabulantIdentity.h"
#include "app/mytbtApp.h"
#include "import/ForkedReader.h"
#include "import/LibraryReader.h"
#include "platform/app/LaunchRole.h"
#include "platform/tracker/CommandLineTexts.h"
#include "platform/tracker/TrackerSelection.h"

namespace {

constexpr const char* kUsage =
    "usage: tabulant [--contents] [-r | --recursive] [FILE | FOLDER | file:URI]...\n"
    "Opens Tabulant's window on the files given; a folder stands for every entry in it.\n"
    "The running Tabulant takes them when there is one; the command returns at once.\n"
    "  --contents           also what each file holds (audio tags, photo data, document\n"
    "                       info, file type), read in place; nothing is written\n"
    "  -r, --recursive      a folder stands for every regular file below it\n"
    "  --                   ends the options\n"
    "  tabulant --help      this text\n"
    "  tabulant --version   the version\n"
    "A file named like one of these is given as ./--help.\n";
constexpr const char* kVersion = "Tabulant 1.0beta\n";

}  // namespace

int main() {
  SetProgramIdentity(TabulantIdentity());
  SetCommandLineTexts(kUsage, kVersion);
  SetSelectionOptions({{"--contents", "contents"}, {"-r", "recursive"}, {"--recursive", "recursive"}});
  // The instance reads what files hold in reader processes, which start
  // here while the process still runs one thread.
  std::optional<LibraryReader> libraries;
  std::optional<ForkedReader> contentReader;
  if (CurrentLaunchRole() == LaunchRole::kApplication) {
    libraries.emplace();
    if (libraries->InitError().empty()) contentReader.emplace(*libraries);
  }
  tbtApp = new mytbtApp();
  if (contentReader) tbtApp->contentReader = &*contentReader;
  tbtApp->Run();
  delete tbtApp;
  return 0;
}
