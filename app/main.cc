// The application's entry. Every role of the image passes here: the kits
// learn the program's identity before the application object, whose
// construction already plays the file manager's role when the image was
// started by a user or a file manager. Started as the instance's helper that
// reads what files hold (InPlaceHelper.h), or as the follower of a desktop
// notice (FileNotice.h), the image does only that.
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

#include "app/TabulantIdentity.h"
#include "app/mytbtApp.h"
#include "import/InPlaceHelper.h"
#include "platform/interface/fltk/notification/FileNotice.h"
#include "platform/tracker/CommandLineTexts.h"
#include "platform/tracker/TrackerRole.h"
#include "platform/tracker/TrackerSelection.h"

namespace {

constexpr const char* kUsage =
    "usage: tabulant [--contents] [-r | --recursive] [--full-paths] [--choose-files]\n"
    "       [FILE | FOLDER | file:URI]...\n"
    "Opens Tabulant's window on the files given; a folder stands for every entry in it.\n"
    "The running Tabulant takes them when there is one; the command returns at once.\n"
    "  --contents           also what each file holds (audio tags, photo data, document\n"
    "                       info, file type), read in place; nothing is written\n"
    "  -r, --recursive      a folder stands for every regular file below it\n"
    "  --full-paths         the file column holds each file's absolute path\n"
    "  --choose-files       given no file, asks for them in the desktop's file chooser\n"
    "  --                   ends the options\n"
    "  tabulant --help      this text\n"
    "  tabulant --version   the version\n"
    "A file named like one of these is given as ./--help.\n";
constexpr const char* kVersion = "Tabulant 1.0beta\n";

// The helper answers on its standard output, which nothing else may write
// to: the answers go to a copy of it, standard output to /dev/null.
int ServeAsHelper() {
  const int answers = dup(STDOUT_FILENO);
  const int nowhere = open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (answers < 0 || nowhere < 0 || dup2(nowhere, STDOUT_FILENO) < 0) return 1;
  close(nowhere);
  return ServeInPlaceReads(STDIN_FILENO, answers);
}

}  // namespace

int main(int argc, char** argv) {
  if (std::getenv(kInPlaceHelperVariable) != nullptr) return ServeAsHelper();
  if (std::getenv(kFileNoticeVariable) != nullptr) return FollowFileNotice(argc, argv);
  SetProgramIdentity(TabulantIdentity());
  SetCommandLineTexts(kUsage, kVersion);
  SetSelectionOptions(
      {{"--contents", "contents"}, {"-r", "recursive"}, {"--recursive", "recursive"},
       {"--full-paths", "full-paths"}, {"--choose-files", kChooseFilesFlag}});
  SetChooserOption(kChooseFilesFlag, kChooseFilesTitle);
  tbtApp = new mytbtApp();
  tbtApp->Run();
  delete tbtApp;
  return 0;
}
