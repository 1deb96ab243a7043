#include "platform/app/InstanceStarter.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <string>
#include <vector>

#include "platform/app/ChildReaper.h"
#include "platform/app/LaunchMarker.h"
#include "platform/app/LaunchProtocol.h"
#include "platform/support/LittleEndian.h"

extern char** environ;

namespace {

using launch_protocol::Clock;

// The instance's report: a tag and its little-endian process id.
constexpr char kReadyTag = 'R';
constexpr size_t kRecordSize = 5;
// Where the instance finds the report pipe; the descriptors above it are
// closed.
constexpr int kReportFd = 3;

std::vector<std::string> ChildEnvironment() {
  std::vector<std::string> environment;
  std::string marker = std::string(kLaunchMarkerVariable) + "=";
  for (char** e = environ; e != nullptr && *e != nullptr; ++e) {
    if (std::strncmp(*e, marker.c_str(), marker.size()) != 0) environment.emplace_back(*e);
  }
  environment.push_back(marker + std::to_string(kReportFd));
  return environment;
}

// The home folder when it can be entered, else the root folder.
std::string WorkingFolder() {
  const char* home = std::getenv("HOME");
  struct stat st;
  if (home != nullptr && home[0] == '/' && stat(home, &st) == 0 && S_ISDIR(st.st_mode) &&
      access(home, X_OK) == 0) {
    return home;
  }
  return "/";
}

// Spawn attributes and file actions, released with the object.
class SpawnSetup {
 public:
  SpawnSetup() {
    posix_spawnattr_init(&attributes);
    posix_spawn_file_actions_init(&actions);
  }
  ~SpawnSetup() {
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
  }
  SpawnSetup(const SpawnSetup&) = delete;
  SpawnSetup& operator=(const SpawnSetup&) = delete;

  posix_spawnattr_t attributes;
  posix_spawn_file_actions_t actions;
};

// What the instance starts with: its own session, no blocked or ignored
// signal, the report pipe at kReportFd, the caller's terminal or /dev/null
// on the standard descriptors, nothing else.
int Prepare(SpawnSetup* setup, int reportFd, const std::string& workingFolder) {
  sigset_t none, all;
  sigemptyset(&none);
  sigfillset(&all);
  int error = posix_spawnattr_setflags(
      &setup->attributes, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  if (error == 0) error = posix_spawnattr_setsigmask(&setup->attributes, &none);
  if (error == 0) error = posix_spawnattr_setsigdefault(&setup->attributes, &all);
  // First the pipe, which may itself sit on a standard descriptor that the
  // caller had closed; a dup2 onto itself clears its close-on-exec flag.
  posix_spawn_file_actions_t* actions = &setup->actions;
  if (error == 0) error = posix_spawn_file_actions_adddup2(actions, reportFd, kReportFd);
  if (error == 0) {
    error = posix_spawn_file_actions_addopen(actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  }
  for (int fd : {STDOUT_FILENO, STDERR_FILENO}) {
    if (error == 0 && isatty(fd) != 1) {
      error = posix_spawn_file_actions_addopen(actions, fd, "/dev/null", O_WRONLY, 0);
    }
  }
  if (error == 0) error = posix_spawn_file_actions_addclosefrom_np(actions, kReportFd + 1);
  if (error == 0) error = posix_spawn_file_actions_addchdir_np(actions, workingFolder.c_str());
  return error;
}

}  // namespace

status_t StartInstance(const std::string& imagePath, int timeoutMs, pid_t* pid,
                       std::string* problem) {
  if (imagePath.empty()) {
    *problem = "the program's own file cannot be found";
    return B_LAUNCH_FAILED;
  }
  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0) return StatusFromErrno(errno);
  std::vector<std::string> environment = ChildEnvironment();
  std::vector<char*> envp;
  for (std::string& entry : environment) envp.push_back(entry.data());
  envp.push_back(nullptr);
  std::string image = imagePath;
  char* argv[] = {image.data(), nullptr};

  SpawnSetup setup;
  pid_t instance = -1;
  int error = Prepare(&setup, report[1], WorkingFolder());
  if (error == 0) {
    error = posix_spawn(&instance, image.c_str(), &setup.actions, &setup.attributes, argv,
                        envp.data());
  }
  close(report[1]);
  if (error != 0) {
    close(report[0]);
    *problem = std::string("the application cannot be started: ") + std::strerror(error);
    return B_LAUNCH_FAILED;
  }

  auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  char record[kRecordSize];
  ssize_t got = launch_protocol::ReadAll(report[0], record, sizeof(record), deadline);
  bool ready = got == static_cast<ssize_t>(sizeof(record)) && record[0] == kReadyTag;
  bool timedOut = !ready && Clock::now() >= deadline;
  close(report[0]);
  if (timedOut) kill(instance, SIGTERM);
  ReapInBackground(instance);
  if (ready) {
    *pid = instance;
    return B_OK;
  }
  if (timedOut) {
    *problem = "the application did not get ready in time";
    return B_TIMED_OUT;
  }
  *problem = "the application ended before it was ready";
  return B_LAUNCH_FAILED;
}

void ReportInstanceReady(int reportFd) {
  std::string record(1, kReadyTag);
  little_endian::AppendUint32(&record, static_cast<uint32>(getpid()));
  ssize_t written = write(reportFd, record.data(), record.size());
  (void)written;  // nobody to tell from here
  close(reportFd);
}
