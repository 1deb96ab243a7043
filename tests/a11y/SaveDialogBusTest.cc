// The desktop save dialog on a session bus that takes the connection and
// never answers: asking and taking the dialogs down must not wait on it.
// The hang this guards against is bounded by the test's own time limit.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "platform/interface/fltk/FltkBusLoop.h"
#include "platform/interface/portal/DesktopSaveDialog.h"

namespace {

// A listening socket that accepts connections (the kernel does, into the
// backlog) and never reads them: a bus stuck before it authenticates.
class SilentBus {
 public:
  SilentBus() {
    char folder[] = "/tmp/tbt-silent-bus.XXXXXX";
    if (mkdtemp(folder) == nullptr) return;
    fFolder = folder;
    fPath = fFolder + "/bus";
    fSocket = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    fPath.copy(address.sun_path, sizeof address.sun_path - 1);
    if (fSocket < 0 || bind(fSocket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(fSocket, 8) != 0) {
      fPath.clear();
    }
  }
  ~SilentBus() {
    if (fSocket >= 0) close(fSocket);
    if (!fPath.empty()) unlink(fPath.c_str());
    if (!fFolder.empty()) rmdir(fFolder.c_str());
  }
  std::string Address() const { return fPath.empty() ? "" : "unix:path=" + fPath; }

 private:
  std::string fFolder;
  std::string fPath;
  int fSocket = -1;
};

TEST(SaveDialogBusTest, DialogsOnABusThatNeverAnswersAreTakenDownWithoutWaiting) {
  SilentBus bus;
  ASSERT_FALSE(bus.Address().empty());
  setenv("DBUS_SESSION_BUS_ADDRESS", bus.Address().c_str(), 1);
  int answers = 0;
  {
    DesktopSaveDialog dialogs(&FltkBusLoop::Make);
    SaveDialogRequest request;
    request.title = "Probe: Save";
    request.folder = "/tmp";
    for (display_id panel : {1, 2}) {
      ASSERT_TRUE(dialogs.Ask(
          panel, request, [&](const char*, const char*, bool) { answers++; }, [&] { answers++; }));
    }
    dialogs.Close(1);
  }  // the second is still waiting for the bus
  EXPECT_EQ(answers, 0);
  unsetenv("DBUS_SESSION_BUS_ADDRESS");
}

}  // namespace
