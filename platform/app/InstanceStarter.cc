#include "platform/app/InstanceStarter.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "platform/app/LaunchMarker.h"
#include "platform/app/LaunchProtocol.h"

extern char** environ;

namespace {

using launch_protocol::Clock;

// Records on the report pipe: a tag and a little-endian process id.
constexpr char kPidTag = 'P';    // from the intermediate process: the instance's id
constexpr char kReadyTag = 'R';  // from the instance: it takes launch messages
constexpr size_t kRecordSize = 5;

void WriteRecord(int fd, char tag, pid_t pid) {
  char record[kRecordSize] = {tag};
  for (int i = 0; i < 4; ++i) record[1 + i] = static_cast<char>(uint32(pid) >> (8 * i));
  ssize_t written = write(fd, record, sizeof(record));
  (void)written;  // nobody to tell from here
}

std::vector<std::string> ChildEnvironment(int reportFd) {
  std::vector<std::string> environment;
  std::string marker = std::string(kLaunchMarkerVariable) + "=";
  for (char** e = environ; e != nullptr && *e != nullptr; ++e) {
    if (std::strncmp(*e, marker.c_str(), marker.size()) != 0) environment.emplace_back(*e);
  }
  environment.push_back(marker + std::to_string(reportFd));
  return environment;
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
  int devNull = open("/dev/null", O_RDONLY | O_CLOEXEC);
  if (devNull < 0) {
    status_t status = StatusFromErrno(errno);
    close(report[0]);
    close(report[1]);
    return status;
  }
  // Everything the children need is made before fork: after it they may
  // only make async-signal-safe calls.
  const char* home = std::getenv("HOME");
  std::string workingFolder = home != nullptr && home[0] == '/' ? home : "/";
  std::vector<std::string> environment = ChildEnvironment(report[1]);
  std::vector<char*> envp;
  for (std::string& entry : environment) envp.push_back(entry.data());
  envp.push_back(nullptr);
  std::string image = imagePath;
  char* argv[] = {image.data(), nullptr};

  pid_t middle = fork();
  if (middle == 0) {
    setsid();
    pid_t instance = fork();
    if (instance == 0) {
      dup2(devNull, STDIN_FILENO);
      if (chdir(workingFolder.c_str()) != 0 && chdir("/") != 0) _exit(127);
      fcntl(report[1], F_SETFD, 0);  // the one descriptor the instance keeps
      execve(image.c_str(), argv, envp.data());
      _exit(127);
    }
    if (instance > 0) WriteRecord(report[1], kPidTag, instance);
    _exit(instance > 0 ? 0 : 1);
  }
  int forkError = errno;
  close(report[1]);
  close(devNull);
  if (middle < 0) {
    close(report[0]);
    return StatusFromErrno(forkError);
  }
  while (waitpid(middle, nullptr, 0) == -1 && errno == EINTR) {
  }

  pid_t instance = -1;
  bool ready = false;
  auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  char record[kRecordSize];
  while (!ready) {
    ssize_t got = launch_protocol::ReadAll(report[0], record, sizeof(record), deadline);
    if (got != static_cast<ssize_t>(sizeof(record))) break;
    pid_t id = static_cast<pid_t>(launch_protocol::DecodeUint32(record + 1));
    if (record[0] == kPidTag) instance = id;
    if (record[0] == kReadyTag) ready = true;
  }
  bool timedOut = !ready && Clock::now() >= deadline;
  close(report[0]);
  if (ready) {
    *pid = instance;
    return B_OK;
  }
  if (timedOut) {
    if (instance > 0) kill(instance, SIGTERM);
    *problem = "the application did not get ready in time";
    return B_TIMED_OUT;
  }
  *problem = "the application ended before it was ready";
  return B_LAUNCH_FAILED;
}

void ReportInstanceReady(int reportFd) {
  WriteRecord(reportFd, kReadyTag, getpid());
  close(reportFd);
}
