// The launch socket under load and abuse, with real processes: the probe
// application plays the image (it launches its single instance the same
// way). What the socket's own tests leave out: a flood of launchers, peers
// that hold the instance up, a well-formed message built to be slow to
// read, and a socket of another user where this user's should be.
#include <gtest/gtest.h>
#include <csignal>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "platform/app/AppDefs.h"
#include "platform/app/BMessage.h"
#include "platform/app/MessageFormat.h"
#include "platform/support/TypeConstants.h"
#include "tests/launch/LaunchHarness.h"
#include "tests/support/WaitUntil.h"

namespace {

// A connection to the instance's socket as this user; -1 when refused.
int Connect(const std::string& path) {
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, path.c_str(), sizeof(address.sun_path) - 1);
  if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
    close(fd);
    return -1;
  }
  timeval timeout{10, 0};  // bounds every send and receive below
  setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof(timeout));
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof(timeout));
  return fd;
}

// Whether every thread of process pid is stopped. A SIGSTOP only asks for
// the stop: the kernel wakes one thread to take it, and until that thread
// has run and stopped the others, they run on (the one serving the launch
// socket among them, which may still take a launcher's message).
bool AllThreadsStopped(pid_t pid) {
  namespace fs = std::filesystem;
  std::error_code error;
  bool any = false;
  for (const auto& task :
       fs::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
    std::ifstream in(task.path() / "stat");
    std::string stat;
    std::getline(in, stat);
    // "tid (name) S ...": the state follows the name, which may hold spaces.
    const size_t nameEnd = stat.rfind(')');
    if (nameEnd == std::string::npos || nameEnd + 2 >= stat.size()) return false;
    if (stat[nameEnd + 2] != 'T') return false;
    any = true;
  }
  return any && !error;
}

// How often each selected path arrived, over every refs line.
std::map<std::string, int> Deliveries(const LaunchHarness& h) {
  std::map<std::string, int> count;
  for (const auto& line : h.Lines("refs")) {
    for (size_t i = 4; i < line.size(); i++) count[line[i]]++;
  }
  return count;
}

// Launches file after everything before it and waits until it arrived:
// once it has, the instance has handled all that came before.
void LaunchAndSettle(LaunchHarness& h, const std::string& name) {
  const std::string path = h.MakeFile(name);
  ASSERT_EQ(0, h.Run({name}));
  for (int i = 0; i < 2 && Deliveries(h)[path] == 0; i++) {
    h.WaitLines("refs", h.Lines("refs").size() + 1);
  }
  ASSERT_EQ(1, Deliveries(h)[path]) << name << " did not arrive once";
}

TEST(LaunchFlood, AThousandLaunchersAreEachDeliveredOnceOrRefusedWithALine) {
  LaunchHarness h;
  constexpr int kLaunchers = 1000;
  std::vector<std::string> paths;
  for (int i = 0; i < kLaunchers; i++) paths.push_back(h.MakeFile("f" + std::to_string(i)));
  std::vector<pid_t> launchers;
  for (int i = 0; i < kLaunchers; i++) {
    launchers.push_back(h.Start({"f" + std::to_string(i)},
                                h.Root() + "/flood-" + std::to_string(i) + ".err"));
    ASSERT_GT(launchers.back(), 0) << "could not start launcher " << i;
  }
  std::vector<int> status;
  for (pid_t pid : launchers) status.push_back(h.WaitExit(pid));

  LaunchAndSettle(h, "after-the-flood");
  const std::map<std::string, int> delivered = Deliveries(h);
  int handedOver = 0;
  for (int i = 0; i < kLaunchers; i++) {
    const auto it = delivered.find(paths[i]);
    const int times = it == delivered.end() ? 0 : it->second;
    const std::string err =
        ReadWholeFile(h.Root() + "/flood-" + std::to_string(i) + ".err");
    if (status[i] == 0) {
      handedOver++;
      EXPECT_EQ(1, times) << "launcher " << i << " succeeded; its selection arrived " << times
                          << " times";
    } else {
      // Refused cleanly: a status of its own, one line that says why, and
      // nothing delivered behind its back.
      EXPECT_EQ(1, status[i]) << "launcher " << i << " ended by a signal or a hang";
      EXPECT_NE(std::string::npos, err.find("could not hand the selection over")) << err;
      EXPECT_EQ(0, times) << "launcher " << i << " failed, yet its selection arrived";
    }
  }
  EXPECT_GT(handedOver, 0);
  EXPECT_EQ(1u, h.Lines("start").size()) << "one instance for every launcher";
  EXPECT_TRUE(h.QuitInstance());
}

TEST(LaunchSocketFaults, PeersThatSayNothingNeitherRepeatAMessageNorMakeASecondInstance) {
  LaunchHarness h;
  LaunchAndSettle(h, "first");
  // Connections of this user that send nothing, as a hung launcher would.
  std::vector<int> idle;
  for (int i = 0; i < 3; i++) {
    idle.push_back(Connect(h.SocketPath()));
    ASSERT_GE(idle.back(), 0);
  }
  const std::string late = h.MakeFile("late");
  std::string err;
  EXPECT_EQ(0, h.Run({"late"}, &err)) << err;
  for (int fd : idle) close(fd);

  LaunchAndSettle(h, "last");
  EXPECT_EQ(1, Deliveries(h)[late]) << "the launch behind the idle peers arrived once";
  EXPECT_EQ(1u, h.Lines("start").size()) << "the waiting instance was not replaced";
  EXPECT_TRUE(h.QuitInstance());
}

// A well-formed message of many small fields, just under the size limit.
std::string ManyFieldsFrame() {
  using namespace message_format;
  const uint32 fields = 800 * 1000;
  std::string flat(kMagic);
  flat.push_back(static_cast<char>(kVersion));
  AppendUint32(&flat, B_REFS_RECEIVED);
  AppendUint32(&flat, fields);
  for (uint32 f = 0; f < fields; f++) {
    const std::string name = std::to_string(f);
    AppendUint16(&flat, static_cast<uint16>(name.size()));
    flat += name;
    AppendUint32(&flat, B_RAW_TYPE);
    AppendUint32(&flat, 1);
    AppendUint32(&flat, 0);
  }
  std::string frame;
  AppendUint32(&frame, static_cast<uint32>(flat.size()));
  return frame + flat;
}

TEST(LaunchSocketFaults, AMessageOfManyFieldsDoesNotHoldUpTheNextLaunch) {
  LaunchHarness h;
  LaunchAndSettle(h, "first");
  const std::string frame = ManyFieldsFrame();
  ASSERT_LE(frame.size() - 4, BMessage::kMaxFlattenedSize);
  const int fd = Connect(h.SocketPath());
  ASSERT_GE(fd, 0);
  ASSERT_EQ(static_cast<ssize_t>(frame.size()),
            send(fd, frame.data(), frame.size(), MSG_NOSIGNAL));
  shutdown(fd, SHUT_WR);

  const std::string next = h.MakeFile("next");
  std::string err;
  EXPECT_EQ(0, h.Run({"next"}, &err)) << err;
  close(fd);
  LaunchAndSettle(h, "last");
  EXPECT_EQ(1, Deliveries(h)[next]);
  EXPECT_EQ(1u, h.Lines("start").size());
  EXPECT_TRUE(h.QuitInstance());
}

TEST(LaunchSocketFaults, ALauncherThatReportedFailureNeverHasItsSelectionOpened) {
  LaunchHarness h;
  LaunchAndSettle(h, "first");
  const pid_t instance = h.InstancePid();
  ASSERT_GT(instance, 0);
  // A stopped instance answers nobody: the launcher tries, tries again and
  // gives up. Once the instance runs again, what it was sent stays unopened.
  const std::string stalled = h.MakeFile("stalled");
  ASSERT_EQ(0, kill(instance, SIGSTOP));
  ASSERT_TRUE(WaitUntil([&] { return AllThreadsStopped(instance); }, std::chrono::seconds(15)))
      << "the instance did not stop";
  std::string err;
  const int status = h.Run({"stalled"}, &err);
  kill(instance, SIGCONT);
  EXPECT_EQ(1, status);
  EXPECT_NE(std::string::npos, err.find("could not hand the selection over")) << err;

  // A launcher that has its acknowledgement but never confirms it.
  const std::string unconfirmed = h.MakeFile("unconfirmed");
  {
    BMessage message(B_REFS_RECEIVED);
    entry_ref ref(unconfirmed);
    message.AddRef("refs", &ref);
    std::string frame;
    message_format::AppendUint32(&frame, static_cast<uint32>(message.Flatten().size()));
    frame += message.Flatten();
    const int fd = Connect(h.SocketPath());
    ASSERT_GE(fd, 0);
    ASSERT_EQ(static_cast<ssize_t>(frame.size()),
              send(fd, frame.data(), frame.size(), MSG_NOSIGNAL));
    char ack[5];
    EXPECT_EQ(5, recv(fd, ack, sizeof(ack), MSG_WAITALL));
    close(fd);
  }

  LaunchAndSettle(h, "last");
  EXPECT_EQ(0, Deliveries(h)[stalled]) << "opened after its launcher reported a failure";
  EXPECT_EQ(0, Deliveries(h)[unconfirmed]) << "opened without a confirmation";
  EXPECT_EQ(1u, h.Lines("start").size());
  EXPECT_TRUE(h.QuitInstance());
}

TEST(LaunchSocketFaults, ASocketOfAnotherUserIsNeitherUsedNorRemoved) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to give the socket away";
  LaunchHarness h;
  LaunchAndSettle(h, "first");
  ASSERT_EQ(0, lchown(h.SocketPath().c_str(), 65534, 65534));

  h.MakeFile("second");
  std::string err;
  EXPECT_EQ(1, h.Run({"second"}, &err));
  EXPECT_NE(std::string::npos, err.find("holds a socket of user 65534, not one of this user's"))
      << err;
  EXPECT_EQ(1, std::count(err.begin(), err.end(), '\n')) << err;
  struct stat st;
  ASSERT_EQ(0, lstat(h.SocketPath().c_str(), &st)) << "the other user's socket was removed";
  EXPECT_EQ(65534u, st.st_uid);
  EXPECT_EQ(1u, h.Lines("refs").size()) << "the selection went through the other's socket";
  EXPECT_EQ(1u, h.Lines("start").size());

  ASSERT_EQ(0, lchown(h.SocketPath().c_str(), 0, 0));
  EXPECT_TRUE(h.QuitInstance());
}

}  // namespace
