// A small application of its own signature that behaves like the image at
// launch: run by a user it plays the file manager and calls its exported
// process_refs, which launches the single instance. The instance writes one
// line per message to the file named by PROBE_LOG:
//   start <pid> <clean|marked>   (whether the roster's marker is still visible)
//   refs <pid> <dir_ref> <count> <ref>...   (TAB-separated)
// and quits after a message whose refs include a file named "quit-probe".
// A ref to a file named "wait-for-go" holds the application's thread until
// a file "go" appears beside it (at most ten seconds), so that a test can
// queue messages behind it; it logs "hold <pid>" as it begins to wait. A ref to a file named "speak" has the
// instance write a diagnostic line on standard output and one on standard
// error, as the program's own diagnostics do.
// The probe names its launch folder "probe-app", or none when PROBE_UNNAMED
// is set; its messages carry the name it was started under.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>

#include "platform/app/BApplication.h"
#include "platform/app/BRoster.h"
#include "platform/app/LaunchMarker.h"
#include "platform/support/ProgramIdentity.h"
#include "tests/support/WaitUntil.h"

namespace {

// PROBE_SIGNATURE, when set, gives a signature of the test's own.
const char* ProbeSignature() {
  const char* signature = std::getenv("PROBE_SIGNATURE");
  return signature != nullptr && signature[0] != '\0' ? signature : "application/x-vnd.tbt-probe";
}

void Log(const std::string& line) {
  const char* path = std::getenv("PROBE_LOG");
  if (path == nullptr) return;
  int fd = open(path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return;
  std::string text = line + "\n";
  // One write per line, so lines from concurrent writers never mix.
  ssize_t written = write(fd, text.data(), text.size());
  (void)written;
  close(fd);
}

class ProbeApp : public BApplication {
 public:
  ProbeApp() : BApplication(ProbeSignature()) {}

  void ReadyToRun() override {
    const char* marker = std::getenv(kLaunchMarkerVariable);
    Log("start\t" + std::to_string(getpid()) + (marker != nullptr ? "\tmarked" : "\tclean"));
  }

  void RefsReceived(BMessage* message) override {
    entry_ref dir;
    message->FindRef("dir_ref", &dir);
    std::string refs;
    int32 count = 0;
    bool quit = false;
    entry_ref ref;
    for (; message->FindRef("refs", count, &ref) == B_OK; ++count) {
      refs += std::string("\t") + ref.Path();
      const char* slash = std::strrchr(ref.Path(), '/');
      if (slash != nullptr && std::strcmp(slash + 1, "quit-probe") == 0) quit = true;
      if (slash != nullptr && std::strcmp(slash + 1, "speak") == 0) {
        std::printf("Item was invoked\n");
        std::fflush(stdout);
        std::fprintf(stderr, "Entry does not exist.\n");
      }
      if (slash != nullptr && std::strcmp(slash + 1, "wait-for-go") == 0) {
        std::string go = std::string(ref.Path(), slash + 1 - ref.Path()) + "go";
        Log("hold\t" + std::to_string(getpid()));
        WaitUntil([&] { return access(go.c_str(), F_OK) == 0; }, std::chrono::seconds(10));
      }
    }
    Log("refs\t" + std::to_string(getpid()) + "\t" + dir.Path() + "\t" + std::to_string(count) +
        refs);
    if (quit) PostMessage(B_QUIT_REQUESTED);
  }
};

}  // namespace

extern "C" void process_refs(entry_ref dir_ref, BMessage* msg, void*) {
  msg->what = B_REFS_RECEIVED;
  msg->AddRef("dir_ref", &dir_ref);
  be_roster->Launch(ProbeSignature(), msg);
}

int main() {
  if (std::getenv("PROBE_UNNAMED") == nullptr) {
    ProgramIdentity identity;
    identity.launchFolder = "probe-app";
    SetProgramIdentity(identity);
  }
  ProbeApp* app = new ProbeApp;
  app->Run();
  delete app;
  return 0;
}
