#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <set>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "platform/app/AppDefs.h"
#include "platform/app/BMessage.h"
#include "tests/launch/LaunchHarness.h"

namespace {

namespace fs = std::filesystem;

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

int CountOf(const std::string& text, const std::string& part) {
  int count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
    ++count;
  }
  return count;
}

// Connects to the launch socket as the test's own user.
int Connect(const std::string& path) {
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, path.c_str(), sizeof(address.sun_path) - 1);
  if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
    close(fd);
    return -1;
  }
  timeval timeout{10, 0};  // bounds the reads below
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof(timeout));
  return fd;
}

std::string LengthPrefix(uint32 length) {
  std::string bytes;
  for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<char>(length >> shift));
  return bytes;
}

// Sends raw bytes and returns what came back: the acknowledgement, which it
// confirms as a launcher does unless told not to, or nothing.
std::string Exchange(const std::string& path, const std::string& bytes, bool confirm = true) {
  int fd = Connect(path);
  if (fd < 0) return "<no connection>";
  send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
  std::string answer;
  char buffer[64];
  ssize_t n;
  while (answer.size() < 5 && (n = recv(fd, buffer, sizeof(buffer), 0)) > 0) {
    answer.append(buffer, n);
  }
  if (confirm && answer.size() == 5) send(fd, "C", 1, MSG_NOSIGNAL);
  shutdown(fd, SHUT_WR);
  while ((n = recv(fd, buffer, sizeof(buffer), 0)) > 0) answer.append(buffer, n);
  close(fd);
  return answer;
}

std::string Frame(const BMessage& message) {
  std::string flat = message.Flatten();
  return LengthPrefix(static_cast<uint32>(flat.size())) + flat;
}

std::string RefsFrame(const std::string& path) {
  BMessage message(B_REFS_RECEIVED);
  entry_ref ref(path);
  message.AddRef("refs", &ref);
  return Frame(message);
}

TEST(FileManagerRole, ArgumentsBecomeRefsAndMissingOnesAreReported) {
  LaunchHarness h;
  std::string a = h.MakeFile("a.txt");
  std::string spaced = h.MakeFile("sub dir/b c.txt");
  std::string err;
  ASSERT_EQ(h.Run({"a.txt", "file://" + h.Files() + "/sub%20dir/b%20c.txt", "no-such-thing"}, &err),
            0)
      << err;
  EXPECT_EQ(err, "launch-probe: no such file or folder: no-such-thing\n");
  ASSERT_TRUE(h.WaitLines("refs", 1));
  auto line = h.Lines("refs")[0];
  EXPECT_EQ(line, (std::vector<std::string>{"refs", line[1], h.Files(), "2", a, spaced}));

  // Nothing left: the application still gets a message, without refs.
  ASSERT_EQ(h.Run({"gone-1", "gone-2"}, &err), 0);
  EXPECT_EQ(CountOf(err, "no such file or folder"), 2);
  ASSERT_TRUE(h.WaitLines("refs", 2));
  EXPECT_EQ(h.Lines("refs")[1][3], "0");
  EXPECT_TRUE(h.QuitInstance());
}

// A line of /proc/PID/status ("SigIgn:", "SigBlk:"), as its hex mask.
unsigned long long SignalMask(pid_t pid, const std::string& field) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind(field, 0) == 0) return std::stoull(line.substr(field.size()), nullptr, 16);
  }
  return ~0ull;
}

unsigned long long Bit(int signal) { return 1ull << (signal - 1); }

TEST(FileManagerRole, AProgramWithoutTheFileManagerKitSaysItHasNone) {
  LaunchHarness h;
  h.UseProgram(LAUNCH_PROBE_WITHOUT_ROLE_PATH);
  h.MakeFile("a");
  std::string err;
  EXPECT_EQ(h.Run({"a"}, &err), 1);
  EXPECT_EQ(err,
            "launch-probe-without-role: cannot hand a selection over: this program has no "
            "file-manager role\n");
  EXPECT_TRUE(h.Lines("start").empty());
}

TEST(FileManagerRole, TheInstanceRunsDetached) {
  LaunchHarness h;
  h.MakeFile("a.txt");
  // A caller that ignores and blocks signals, as a shell's background job
  // or a file manager may: the instance starts with neither.
  sigset_t blocked, before;
  sigemptyset(&blocked);
  sigaddset(&blocked, SIGUSR2);
  sigprocmask(SIG_BLOCK, &blocked, &before);
  auto oldUsr1 = std::signal(SIGUSR1, SIG_IGN);
  auto oldHup = std::signal(SIGHUP, SIG_IGN);
  int status = h.Run({"a.txt"});
  std::signal(SIGHUP, oldHup);
  std::signal(SIGUSR1, oldUsr1);
  sigprocmask(SIG_SETMASK, &before, nullptr);
  ASSERT_EQ(status, 0);
  ASSERT_TRUE(h.WaitLines("start", 1));
  pid_t pid = h.InstancePid();
  ASSERT_GT(pid, 0);
  EXPECT_NE(getsid(pid), getsid(0));
  EXPECT_EQ(getsid(pid), pid) << "a session of its own";
  EXPECT_EQ(SignalMask(pid, "SigBlk:"), 0u);
  // glibc's own signals above 31 are the C library's business.
  EXPECT_EQ(SignalMask(pid, "SigIgn:") & 0x7fffffffu, Bit(SIGPIPE))
      << "only the one it ignores itself";
  std::string proc = "/proc/" + std::to_string(pid);
  // Standard error was a file and standard output /dev/null: it keeps
  // neither of the caller's.
  for (int fd : {0, 1, 2}) {
    EXPECT_EQ(fs::read_symlink(proc + "/fd/" + std::to_string(fd)), "/dev/null") << fd;
  }
  EXPECT_EQ(fs::read_symlink(proc + "/cwd"), h.Home());
  // The roster's marker is gone before main, so nothing the instance starts
  // inherits it.
  EXPECT_EQ(h.Lines("start")[0][2], "clean");
  EXPECT_TRUE(h.QuitInstance());
}

// Whether each descriptor reaches its end of data in time, that is whether
// every writer has closed it.
bool AllReachTheirEnd(const std::vector<int>& fds) {
  for (int fd : fds) {
    pollfd p{fd, POLLIN, 0};
    for (;;) {
      if (poll(&p, 1, 20000) != 1) return false;
      char buffer[256];
      ssize_t n = read(fd, buffer, sizeof(buffer));
      if (n == 0) break;
      if (n < 0 && errno != EINTR) return false;
    }
  }
  return true;
}

TEST(DetachedInstance, KeepsNoDescriptorOfItsCaller) {
  LaunchHarness h;
  h.MakeFile("a.txt");
  // Standard output and error into pipes, as out=$(tabulant a.txt 2>&1)
  // has them, and one more pipe that the caller let the launcher inherit.
  int out[2], err[2], extra[2];
  ASSERT_EQ(pipe2(out, O_CLOEXEC), 0);
  ASSERT_EQ(pipe2(err, O_CLOEXEC), 0);
  ASSERT_EQ(pipe2(extra, O_CLOEXEC), 0);
  pid_t launcher = h.StartWith({"a.txt"}, out[1], err[1], {extra[1]});
  for (int fd : {out[1], err[1], extra[1]}) close(fd);
  EXPECT_EQ(h.WaitExit(launcher), 0);
  ASSERT_TRUE(h.WaitLines("refs", 1));
  EXPECT_TRUE(AllReachTheirEnd({out[0], err[0], extra[0]}))
      << "the instance holds a descriptor of its caller";
  for (int fd : {out[0], err[0], extra[0]}) close(fd);
  EXPECT_TRUE(h.QuitInstance());
}

TEST(DetachedInstance, ADiagnosticLineForAReaderThatHasGoneDoesNotEndIt) {
  LaunchHarness h;
  std::string first = h.MakeFile("first");
  std::string speak = h.MakeFile("speak");
  std::string after = h.MakeFile("after");
  int out[2];
  ASSERT_EQ(pipe2(out, O_CLOEXEC), 0);
  pid_t launcher = h.StartWith({"first"}, out[1], out[1]);
  close(out[1]);
  EXPECT_EQ(h.WaitExit(launcher), 0);
  close(out[0]);  // the reader goes away, as a finished pipeline's does
  ASSERT_TRUE(h.WaitLines("refs", 1));

  ASSERT_EQ(h.Run({"speak"}), 0);
  ASSERT_EQ(h.Run({"after"}), 0);
  ASSERT_TRUE(h.WaitLines("refs", 3));
  auto refs = h.Lines("refs");
  EXPECT_EQ(refs[2][4], after);
  EXPECT_EQ(refs[2][1], refs[0][1]) << "the instance that spoke still serves";
  EXPECT_EQ(h.Lines("start").size(), 1u);
  EXPECT_TRUE(h.QuitInstance());
}

TEST(DetachedInstance, KeepsATerminalForItsDiagnosticLines) {
  LaunchHarness h;
  h.MakeFile("first");
  h.MakeFile("speak");
  ASSERT_EQ(h.RunOnTerminal({"first"}), 0);
  ASSERT_TRUE(h.WaitLines("start", 1));
  std::string proc = "/proc/" + std::to_string(h.InstancePid());
  for (int fd : {1, 2}) {
    EXPECT_EQ(fs::read_symlink(proc + "/fd/" + std::to_string(fd)), h.TerminalPath()) << fd;
  }
  ASSERT_EQ(h.Run({"speak"}), 0);
  EXPECT_TRUE(h.WaitTerminalText("Item was invoked\n"));
  EXPECT_TRUE(h.WaitTerminalText("Entry does not exist.\n"));
  EXPECT_TRUE(h.QuitInstance());
}

TEST(SingleLaunch, ASecondLaunchReachesTheRunningInstance) {
  LaunchHarness h;
  std::string first = h.MakeFile("first");
  std::string second = h.MakeFile("second");
  ASSERT_EQ(h.Run({"first"}), 0);
  ASSERT_EQ(h.Run({"second"}), 0);
  ASSERT_TRUE(h.WaitLines("refs", 2));
  auto refs = h.Lines("refs");
  EXPECT_EQ(refs[0][4], first);
  EXPECT_EQ(refs[1][4], second);
  EXPECT_EQ(refs[0][1], refs[1][1]) << "both in the same instance";
  EXPECT_EQ(h.Lines("start").size(), 1u);

  // Quitting removes the socket; the next launch starts a new instance.
  pid_t old = h.InstancePid();
  ASSERT_TRUE(h.QuitInstance());
  EXPECT_FALSE(fs::exists(fs::symlink_status(h.SocketPath())));
  ASSERT_EQ(h.Run({"first"}), 0);
  ASSERT_TRUE(h.WaitLines("start", 2));
  ASSERT_TRUE(h.WaitLines("refs", 4));
  EXPECT_NE(h.Lines("refs")[3][1], std::to_string(old));
}

TEST(SingleLaunch, TenConcurrentLaunchesMakeOneInstanceAndDeliverAll) {
  LaunchHarness h;
  std::set<std::string> expected;
  std::vector<pid_t> launchers;
  for (int i = 0; i < 10; ++i) {
    std::string name = "file-" + std::to_string(i);
    expected.insert(h.MakeFile(name));
  }
  for (int i = 0; i < 10; ++i) {
    launchers.push_back(h.Start({"file-" + std::to_string(i)},
                                i == 0 ? h.InstanceErr() : h.Root() + "/l.err"));
  }
  for (pid_t pid : launchers) EXPECT_EQ(h.WaitExit(pid), 0);
  ASSERT_TRUE(h.WaitLines("refs", 10)) << ReadWholeFile(h.Root() + "/l.err");
  std::set<std::string> delivered, instances;
  for (const auto& line : h.Lines("refs")) {
    delivered.insert(line[4]);
    instances.insert(line[1]);
  }
  EXPECT_EQ(delivered, expected);
  EXPECT_EQ(instances.size(), 1u);
  EXPECT_EQ(h.Lines("start").size(), 1u);
  EXPECT_TRUE(h.QuitInstance());
}

TEST(SingleLaunch, AStaleSocketOfACrashedInstanceIsReplaced) {
  LaunchHarness h;
  h.MakeFile("a");
  ASSERT_EQ(h.Run({"a"}), 0);
  // Killed only once it has opened the first selection, so that two
  // openings, one per instance, are what the test waits for.
  ASSERT_TRUE(h.WaitLines("refs", 1));
  pid_t crashed = h.InstancePid();
  kill(crashed, SIGKILL);
  ASSERT_TRUE(h.WaitGone(crashed));
  ASSERT_TRUE(fs::is_socket(h.SocketPath())) << "the crash leaves its socket behind";

  std::string err;
  ASSERT_EQ(h.Run({"a"}, &err), 0) << err;
  ASSERT_TRUE(h.WaitLines("refs", 2));
  auto refs = h.Lines("refs");
  EXPECT_NE(refs[1][1], refs[0][1]);
  auto starts = h.Lines("start");
  ASSERT_EQ(starts.size(), 2u);
  EXPECT_EQ(refs[1][1], starts[1][1]);
}

// Waits until a selection of path has been opened count times; the ids of
// the instances that opened it, in log order.
std::vector<std::string> WaitOpened(const LaunchHarness& h, const std::string& path,
                                    size_t count) {
  auto opened = [&] {
    std::vector<std::string> instances;
    for (const auto& line : h.Lines("refs")) {
      if (line.size() > 4 && line[4] == path) instances.push_back(line[1]);
    }
    return instances;
  };
  for (int i = 0; i < 3 && opened().size() < count; ++i) {
    h.WaitLines("refs", h.Lines("refs").size() + 1);
  }
  return opened();
}

// Starts the instance, holds its thread in a selection of "wait-for-go",
// sends frames behind it once it is held there, in order ("quit" a quit
// request, any other name a selection of that file), lets go and waits
// until that instance has gone and a new one has started. The new
// instance's id.
std::string QuitWhileBusy(LaunchHarness& h, const std::vector<std::string>& frames) {
  h.MakeFile("first");
  if (h.Run({"first"}) != 0 || !h.WaitLines("refs", 1)) return "";
  pid_t busy = h.NewestInstancePid();
  std::string hold = h.MakeFile("wait-for-go");
  if (Exchange(h.SocketPath(), RefsFrame(hold)).size() != 5u || !h.WaitLines("hold", 1)) {
    return "";
  }
  for (const std::string& frame : frames) {
    std::string bytes =
        frame == "quit" ? Frame(BMessage(B_QUIT_REQUESTED)) : RefsFrame(h.MakeFile(frame));
    if (Exchange(h.SocketPath(), bytes).size() != 5u) return "";
  }
  h.MakeFile("go");
  if (!h.WaitGone(busy) || !h.WaitLines("start", 2)) return "";
  return std::to_string(h.NewestInstancePid());
}

TEST(SingleLaunch, ASelectionQueuedBehindAQuitGoesToANewInstance) {
  LaunchHarness h;
  std::string second = QuitWhileBusy(h, {"quit", "late"});
  ASSERT_NE(second, "");
  EXPECT_EQ(WaitOpened(h, h.Files() + "/late", 1), std::vector<std::string>{second});
  EXPECT_TRUE(h.QuitInstance());
}

// A selection that arrives while a modal alert holds the application's
// thread, before the user chooses "Quit" there: the quit comes first.
TEST(SingleLaunch, ASelectionThatCameBeforeAnAcceptedQuitOpensInANewInstance) {
  LaunchHarness h;
  std::string second = QuitWhileBusy(h, {"late", "quit"});
  ASSERT_NE(second, "");
  EXPECT_EQ(WaitOpened(h, h.Files() + "/late", 1), std::vector<std::string>{second})
      << "opened once, by the new instance";
  EXPECT_TRUE(h.QuitInstance());
}

// A quit from another thread while the application handles a selection (a
// window's export ends while the selection waits for the shared state):
// the quit ends what the selection opened, so it opens again elsewhere.
TEST(SingleLaunch, ASelectionBeingHandledWhenAnotherThreadQuitsOpensInANewInstance) {
  LaunchHarness h;
  std::string second = QuitWhileBusy(h, {"quit"});
  ASSERT_NE(second, "");
  auto opened = WaitOpened(h, h.Files() + "/wait-for-go", 2);
  ASSERT_EQ(opened.size(), 2u);
  EXPECT_EQ(opened[1], second);
  EXPECT_TRUE(h.QuitInstance());
}

TEST(LaunchSocket, BadFramesAreDroppedAndTheInstanceKeepsServing) {
  LaunchHarness h;
  std::string a = h.MakeFile("a");
  ASSERT_EQ(h.RunOnTerminal({"a"}), 0);
  ASSERT_TRUE(h.WaitLines("refs", 1));

  std::string valid = RefsFrame(a);
  struct Case {
    const char* what;
    std::string bytes;
    const char* line;
  } cases[] = {
      {"garbage", LengthPrefix(12) + "not a message", "it is malformed"},
      {"valid message cut short", valid.substr(0, valid.size() - 3), "it was cut short"},
      {"length cut short", "\x05\x00", "it was cut short"},
      {"oversized", LengthPrefix(BMessage::kMaxFlattenedSize + 1) + "x",
       "is over the limit"},
      {"trailing byte", LengthPrefix(static_cast<uint32>(valid.size() - 3)) + valid.substr(4) + "z",
       "it is malformed"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Exchange(h.SocketPath(), c.bytes), "") << c.what << ": no acknowledgement";
  }
  // A well-formed frame straight on the socket is taken and acknowledged.
  std::string ack = Exchange(h.SocketPath(), valid);
  ASSERT_EQ(ack.size(), 5u);
  EXPECT_EQ(ack[0], 'A');
  ASSERT_TRUE(h.WaitLines("refs", 2));
  ASSERT_EQ(h.Run({"a"}), 0);
  ASSERT_TRUE(h.WaitLines("refs", 3));
  EXPECT_EQ(h.Lines("start").size(), 1u);

  EXPECT_TRUE(h.WaitTerminalText("dropped a launch message", 5));
  std::string instanceErr = h.TerminalText();
  for (const Case& c : cases) {
    EXPECT_TRUE(Contains(instanceErr, c.line)) << c.what << "\n" << instanceErr;
  }
  EXPECT_EQ(CountOf(instanceErr, "dropped a launch message"), 5) << instanceErr;
  EXPECT_TRUE(h.QuitInstance());
}

TEST(LaunchSocket, APeerOfAnotherUserIsRefused) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
  LaunchHarness h;
  std::string a = h.MakeFile("a");
  ASSERT_EQ(h.RunOnTerminal({"a"}), 0);
  ASSERT_TRUE(h.WaitLines("refs", 1));
  // Open the way for the other user, so that only the instance's own check
  // stands between it and the application.
  chmod(h.Root().c_str(), 0755);
  chmod((h.Root() + "/run").c_str(), 0755);
  chmod(h.LaunchFolder().c_str(), 0711);
  chmod(h.SocketPath().c_str(), 0666);

  std::string frame = RefsFrame(a);
  pid_t child = fork();
  if (child == 0) {
    if (setgid(65534) != 0 || setuid(65534) != 0) _exit(2);
    int fd = Connect(h.SocketPath());
    if (fd < 0) _exit(3);
    send(fd, frame.data(), frame.size(), MSG_NOSIGNAL);
    shutdown(fd, SHUT_WR);
    char answer[8];
    // Closed unread (a reset) or without a word: either way, no answer.
    _exit(recv(fd, answer, sizeof(answer), 0) > 0 ? 4 : 0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "2: could not switch, 3: no connection, 4: answered";
  chmod(h.LaunchFolder().c_str(), 0700);
  chmod(h.SocketPath().c_str(), 0600);

  EXPECT_TRUE(h.WaitTerminalText("refused a launch connection from user 65534"))
      << h.TerminalText();
  ASSERT_EQ(h.Run({"a"}), 0);
  ASSERT_TRUE(h.WaitLines("refs", 2));
  EXPECT_EQ(h.Lines("refs").size(), 2u) << "the other user's message never arrived";
  EXPECT_TRUE(h.QuitInstance());
}

TEST(LaunchFolder, NoneNamedByTheProgramMeansNoLaunch) {
  LaunchHarness h;
  h.MakeFile("a");
  setenv("PROBE_UNNAMED", "1", 1);  // the harness hands its environment on
  std::string err;
  const int status = h.Run({"a"}, &err);
  unsetenv("PROBE_UNNAMED");
  EXPECT_EQ(status, 1);
  EXPECT_EQ(err,
            "launch-probe: could not hand the selection over to the application: the program "
            "named no launch folder\n");
  EXPECT_TRUE(h.Lines("start").empty());
  EXPECT_TRUE(fs::is_empty(h.Root() + "/run"));
}

TEST(LaunchFolder, IsPrivateAndAnUnsafeOneIsRefused) {
  LaunchHarness h;
  h.MakeFile("a");
  ASSERT_EQ(h.Run({"a"}), 0);
  ASSERT_TRUE(h.WaitLines("refs", 1));
  struct stat folder, socket;
  ASSERT_EQ(lstat(h.LaunchFolder().c_str(), &folder), 0);
  EXPECT_TRUE(S_ISDIR(folder.st_mode));
  EXPECT_EQ(folder.st_mode & 07777, 0700u);
  EXPECT_EQ(folder.st_uid, geteuid());
  ASSERT_EQ(lstat(h.SocketPath().c_str(), &socket), 0);
  EXPECT_EQ(socket.st_uid, geteuid());
  EXPECT_EQ(socket.st_mode & 0777, 0600u);
  ASSERT_TRUE(h.QuitInstance());

  // Each unsafe state: the launch fails with one clear line and no
  // instance starts.
  struct Case {
    const char* what;
    void (*make)(const LaunchHarness&);
    const char* line;
  } cases[] = {
      {"folder open to others",
       [](const LaunchHarness& h) { chmod(h.LaunchFolder().c_str(), 0755); },
       "is not a private folder"},
      {"folder is a link",
       [](const LaunchHarness& h) {
         fs::rename(h.LaunchFolder(), h.Root() + "/elsewhere");
         fs::create_directory_symlink(h.Root() + "/elsewhere", h.LaunchFolder());
       },
       "is not a private folder"},
  };
  for (const Case& c : cases) {
    LaunchHarness fresh;
    fresh.MakeFile("a");
    fs::create_directories(fresh.LaunchFolder());
    chmod(fresh.LaunchFolder().c_str(), 0700);
    c.make(fresh);
    std::string err;
    EXPECT_EQ(fresh.Run({"a"}, &err), 1) << c.what;
    EXPECT_TRUE(Contains(err, "launch-probe: could not hand the selection over")) << err;
    EXPECT_TRUE(Contains(err, c.line)) << c.what << ": " << err;
    EXPECT_EQ(CountOf(err, "\n"), 1) << err;
    EXPECT_TRUE(fresh.Lines("start").empty()) << c.what;
  }
}

// Only this user can have left anything in the private folder: whatever
// is at the socket's place is replaced by the new instance's socket.
TEST(LaunchFolder, WhatIsLeftAtTheSocketsPlaceIsReplaced) {
  struct Case {
    const char* what;
    void (*make)(const std::string& path);
  } cases[] = {
      {"a regular file", [](const std::string& p) { std::ofstream(p) << "not a socket"; }},
      {"an empty folder", [](const std::string& p) { fs::create_directory(p); }},
      {"a folder with files",
       [](const std::string& p) {
         fs::create_directories(p + "/inner");
         std::ofstream(p + "/inner/file") << "x";
       }},
      {"a dangling link", [](const std::string& p) { fs::create_symlink(p + ".nowhere", p); }},
      {"a named pipe", [](const std::string& p) { mkfifo(p.c_str(), 0600); }},
  };
  for (const Case& c : cases) {
    LaunchHarness h;
    std::string a = h.MakeFile("a");
    fs::create_directories(h.LaunchFolder());
    chmod(h.LaunchFolder().c_str(), 0700);
    c.make(h.SocketPath());
    std::string err;
    EXPECT_EQ(h.Run({"a"}, &err), 0) << c.what << ": " << err;
    EXPECT_EQ(err, "") << c.what;
    ASSERT_TRUE(h.WaitLines("refs", 1)) << c.what;
    EXPECT_EQ(h.Lines("refs")[0][4], a) << c.what;
    EXPECT_TRUE(fs::is_socket(fs::symlink_status(h.SocketPath()))) << c.what;
    EXPECT_TRUE(h.QuitInstance()) << c.what;
  }
}

TEST(LaunchFolder, ARuntimeFolderThatDoesNotExistIsTakenAsUnset) {
  LaunchHarness h;
  h.UseMissingRuntimeFolder();
  std::string a = h.MakeFile("a");
  std::string err;
  ASSERT_EQ(h.Run({"a"}, &err), 0) << err;
  ASSERT_TRUE(h.WaitLines("refs", 1));
  EXPECT_EQ(h.Lines("refs")[0][4], a);
  EXPECT_TRUE(fs::is_socket(h.SocketPath())) << "in " << h.LaunchFolder();
  EXPECT_TRUE(h.QuitInstance());
}

}  // namespace
