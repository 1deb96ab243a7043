/*
 * Runs a probe program inside a private temporary folder and watches it through its exit status,
 * its output and the tab-separated log it writes. Start and StartWith prepare the descriptors and
 * hand over to Spawn, which builds the environment and arguments; Run adds the wait and reads back
 * standard error. The log is the shared state: Lines reads it afresh on each call, and the waits,
 * the process id lookups and the destructor's cleanup all build on it. Running instances are
 * recognised by the log path in their environment. UseMissingRuntimeFolder changes what Spawn
 * passes on, so it has to come before the first launch.
 */
#include "tests/launch/LaunchHarness.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "tests/support/WaitUntil.h"

// POSIX leaves this declaration to the program; Spawn copies the test's own environment from it.
extern char** environ;

namespace {

namespace fs = std::filesystem;

// Generous bounds: a test fails when they pass, it never measures time.
constexpr auto kExitWait = std::chrono::seconds(20);
constexpr auto kLineWait = std::chrono::seconds(15);

// "start", a tab and "42" give {"start", "42"}. An empty line gives no parts, and a tab at the
// very end adds no empty part.
std::vector<std::string> SplitTabs(const std::string& line) {
  std::vector<std::string> parts;
  std::stringstream in(line);
  std::string part;
  while (std::getline(in, part, '\t')) parts.push_back(part);
  return parts;
}

}  // namespace

LaunchHarness::LaunchHarness() {
  // With an empty path the folders below would become "/run", "/home" and "/files" on the real
  // system, so the harness stops at once.
  if (fFolder.Path().empty()) std::abort();
  fRoot = fFolder.Path();
  fRuntime = fRoot + "/run";
  fHome = fRoot + "/home";
  fFiles = fRoot + "/files";
  fLog = fRoot + "/probe.log";
  fs::create_directories(fRuntime);
  fs::create_directories(fHome);
  fs::create_directories(fFiles);
  // Kept apart from fRuntime, because the runtime folder the probe is told of may be one that does
  // not exist.
  fRuntimeSetting = fRuntime;
  fLaunchFolder = fRuntime + "/probe-app";
}

// Points the probe at a runtime folder that is not there, and expects its launch files in a folder
// in /tmp named by effective user id, such as /tmp/probe-app-1000. That folder is common to the
// user's tests, so the signature takes in the unique name of the temporary folder to keep the
// sockets apart.
void LaunchHarness::UseMissingRuntimeFolder() {
  fRuntimeSetting = fRoot + "/no-such-folder";
  fLaunchFolder = "/tmp/probe-app-" + std::to_string(geteuid());
  std::string unique = fs::path(fRoot).filename().string();  // tbt-launch-XXXXXX
  fSignature = "application/x-vnd." + unique;
  fSocketName = "application_x-vnd." + unique + ".socket";
}

LaunchHarness::~LaunchHarness() {
  for (const auto& line : Lines("start")) {
    // A line without a process id field would put line[1] out of range.
    if (line.size() < 2) continue;
    // Only an instance of this harness: a process id may have been reused
    // by another test's process since.
    pid_t pid = static_cast<pid_t>(std::stol(line[1]));
    if (IsOurs(pid)) kill(pid, SIGKILL);
  }
  // A signature is set only when the launch files lie outside the temporary folder, where they
  // have to be removed one by one. The error_code overload keeps a missing file from throwing in a
  // destructor.
  if (!fSignature.empty()) {
    std::error_code ignored;
    fs::remove(SocketPath(), ignored);
    std::string lock = SocketPath();
    // The last six characters, "socket", become "lock", which gives the lock file beside the
    // socket.
    fs::remove(lock.replace(lock.size() - 6, 6, "lock"), ignored);
  }
}

std::string LaunchHarness::MakeFile(const std::string& name) {
  std::string path = fFiles + "/" + name;
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream(path) << "x";
  return path;
}

// Takes over the caller's file actions: it adds to them and destroys them whether or not the spawn
// works. Returns -1 on failure.
pid_t LaunchHarness::Spawn(const std::vector<std::string>& args, const std::string& cwd,
                           posix_spawn_file_actions_t* actions) {
  std::vector<std::string> environment;
  for (char** e = environ; *e != nullptr; ++e) {
    std::string entry = *e;
    // The inherited values are dropped and not just followed by new ones, since a lookup normally
    // stops at the first match. The "=" in each prefix keeps longer names that merely begin alike.
    if (entry.rfind("XDG_RUNTIME_DIR=", 0) == 0 || entry.rfind("HOME=", 0) == 0 ||
        entry.rfind("PROBE_LOG=", 0) == 0 || entry.rfind("PROBE_SIGNATURE=", 0) == 0) {
      continue;
    }
    environment.push_back(entry);
  }
  if (!fSignature.empty()) environment.push_back("PROBE_SIGNATURE=" + fSignature);
  environment.push_back("XDG_RUNTIME_DIR=" + fRuntimeSetting);
  environment.push_back("HOME=" + fHome);
  environment.push_back("PROBE_LOG=" + fLog);
  std::vector<char*> envp;
  // The pointers lead into the strings in environment, so every entry must be in place by now; a
  // later push_back could move them.
  for (auto& entry : environment) envp.push_back(entry.data());
  envp.push_back(nullptr);

  std::string program = fProgram;
  std::vector<std::string> argvText = {program};
  argvText.insert(argvText.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& arg : argvText) argv.push_back(arg.data());
  argv.push_back(nullptr);

  std::string folder = cwd.empty() ? fFiles : cwd;
  posix_spawn_file_actions_addopen(actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  // File actions run in the order they were added. The change of folder comes last, so a relative
  // error path is still opened from the test's own folder.
  posix_spawn_file_actions_addchdir_np(actions, folder.c_str());
  pid_t pid = -1;
  // posix_spawn returns its error code directly, so 0 is the test for success.
  int error = posix_spawn(&pid, program.c_str(), actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(actions);
  return error == 0 ? pid : -1;
}

pid_t LaunchHarness::Start(const std::vector<std::string>& args, const std::string& errPath,
                           const std::string& cwd) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  // Appending lets several processes that hold this file write to it without overwriting one
  // another.
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errPath.c_str(),
                                   O_WRONLY | O_CREAT | O_APPEND, 0600);
  return Spawn(args, cwd, &actions);
}

pid_t LaunchHarness::StartWith(const std::vector<std::string>& args, int outFd, int errFd,
                               const std::vector<int>& inherited) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, outFd, STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, errFd, STDERR_FILENO);
  // A descriptor duplicated onto itself loses its close-on-exec flag.
  for (int fd : inherited) posix_spawn_file_actions_adddup2(&actions, fd, fd);
  return Spawn(args, "", &actions);
}

// Gives -1 without starting anything when there is no terminal; otherwise both output streams go
// to its slave side.
int LaunchHarness::RunOnTerminal(const std::vector<std::string>& args) {
  if (fTerminal.Path().empty()) return -1;
  return WaitExit(StartWith(args, fTerminal.SlaveFd(), fTerminal.SlaveFd()));
}

bool LaunchHarness::WaitTerminalText(const std::string& part, int count) {
  return WaitUntil(
      [&] {
        std::string text = fTerminal.Read();
        int seen = 0;
        // Each search resumes one character after the last hit, so overlapping matches count: "aa"
        // is seen twice in "aaa".
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
          ++seen;
        }
        return seen >= count;
      },
      kLineWait);
}

int LaunchHarness::WaitExit(pid_t pid) {
  // Zero and negative ids mean groups of processes to waitpid and kill, so a failed start must not
  // get that far.
  if (pid <= 0) return -1;
  int status = 0;
  pid_t done = 0;
  // Once waitpid has given a result, done stops it from being called again for a child already
  // reaped.
  WaitUntil([&] { return done != 0 || (done = waitpid(pid, &status, WNOHANG)) != 0; }, kExitWait);
  // A normal end gives its own status; a signal gives 128 plus its number, so SIGKILL (9) reads as
  // 137.
  if (done == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  kill(pid, SIGKILL);
  // Reaps the killed child so that it does not stay behind as a zombie.
  waitpid(pid, nullptr, 0);
  return -1;
}

int LaunchHarness::Run(const std::vector<std::string>& args, std::string* err,
                       const std::string& cwd) {
  // The first launcher's standard error is the one the instance keeps.
  std::string errPath =
      fRunCount++ == 0 ? InstanceErr() : fRoot + "/run-" + std::to_string(fRunCount) + ".err";
  int status = WaitExit(Start(args, errPath, cwd));
  if (err != nullptr) *err = ReadWholeFile(errPath);
  return status;
}

// A log that does not exist yet gives an empty result, so waiting may begin before the probe has
// written anything.
std::vector<std::vector<std::string>> LaunchHarness::Lines(const std::string& kind) const {
  std::vector<std::vector<std::string>> lines;
  std::ifstream in(fLog);
  std::string line;
  while (std::getline(in, line)) {
    auto parts = SplitTabs(line);
    if (!parts.empty() && parts[0] == kind) lines.push_back(parts);
  }
  return lines;
}

bool LaunchHarness::WaitLines(const std::string& kind, size_t count) const {
  return WaitUntil([&] { return Lines(kind).size() >= count; }, kLineWait);
}

// Exactly one start is required: a second instance gives -1 just as none does, which lets a test
// notice it.
pid_t LaunchHarness::InstancePid() const {
  auto starts = Lines("start");
  return starts.size() == 1 && starts[0].size() > 1 ? static_cast<pid_t>(std::stol(starts[0][1]))
                                                     : -1;
}

pid_t LaunchHarness::NewestInstancePid() const {
  auto starts = Lines("start");
  return !starts.empty() && starts.back().size() > 1
             ? static_cast<pid_t>(std::stol(starts.back()[1]))
             : -1;
}

bool LaunchHarness::QuitInstance() {
  // Read before the launch, so that a start logged by the launch itself cannot be taken for the
  // instance that was asked to quit.
  pid_t pid = NewestInstancePid();
  MakeFile("quit-probe");
  if (Run({"quit-probe"}) != 0) return false;
  return pid > 0 && WaitGone(pid);
}

bool LaunchHarness::IsOurs(pid_t pid) const {
  // A zombie shows no environment, and a process id reused by someone
  // else's process shows another: neither is this harness's instance.
  std::string environment = ReadWholeFile("/proc/" + std::to_string(pid) + "/environ");
  std::string mine = "PROBE_LOG=" + fLog;
  // Entries in environ end with a NUL. Including it demands the whole value, so a log path that
  // merely begins with this one does not match.
  mine.push_back('\0');
  return environment.find(mine) != std::string::npos;
}

// Polls the environment instead of using waitpid, which works only for the test's own children. A
// zombie already counts as gone.
bool LaunchHarness::WaitGone(pid_t pid) const {
  return WaitUntil([&] { return !IsOurs(pid); }, kExitWait);
}
