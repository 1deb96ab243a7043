/*
 * Starts a program with fork and exec and follows it to its end. Both constructors prepare the
 * output descriptors and hand them to Spawn, which sets fPid only when the fork succeeds; Wait,
 * Stop and Kill act on that pid and store the result in fStatus. Once fStatus is set, no call
 * signals or waits for the pid again, since the system may have given it to another process. Run
 * uses the same object for a tool, draining its output through a pipe before it waits.
 */
#include "tests/e2e/ChildProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <thread>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

Environment MergedEnvironment(const Environment& overrides) {
  Environment merged;
  for (char** entry = environ; *entry != nullptr; entry++) {
    // Splits at the first equals sign, so A=b=c gives the name A and the value b=c.
    const char* equals = std::strchr(*entry, '=');
    if (equals == nullptr) continue;
    merged[std::string(*entry, static_cast<size_t>(equals - *entry))] = equals + 1;
  }
  for (const auto& [name, value] : overrides) merged[name] = value;
  return merged;
}

int OpenOutput(const std::string& path) {
  const char* target = path.empty() ? "/dev/null" : path.c_str();
  return open(target, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
}

// A child that exits with 3 gives 3; one ended by SIGKILL, signal 9, gives 128 + 9 = 137.
int ExitStatus(int waitStatus) {
  if (WIFEXITED(waitStatus)) return WEXITSTATUS(waitStatus);
  if (WIFSIGNALED(waitStatus)) return 128 + WTERMSIG(waitStatus);
  return -1;
}

}  // namespace

ChildProcess::ChildProcess(const std::vector<std::string>& argv, const Environment& overrides,
                           const std::string& stdoutPath, const std::string& stderrPath) {
  int out = OpenOutput(stdoutPath);
  int err = OpenOutput(stderrPath);
  if (out >= 0 && err >= 0) Spawn(argv, overrides, out, err);
  if (out >= 0) close(out);
  if (err >= 0) close(err);
}

ChildProcess::ChildProcess(const std::vector<std::string>& argv, const Environment& overrides,
                           int stdoutFd) {
  int err = OpenOutput("");
  if (err >= 0) {
    Spawn(argv, overrides, stdoutFd, err);
    close(err);
  }
}

ChildProcess::~ChildProcess() { Kill(); }

void ChildProcess::Spawn(const std::vector<std::string>& argv, const Environment& overrides,
                         int stdoutFd, int stderrFd) {
  if (argv.empty()) return;
  std::vector<std::string> envText;
  for (const auto& [name, value] : MergedEnvironment(overrides)) {
    envText.push_back(name + "=" + value);
  }
  // The pointers are taken once envText is complete, as a growing vector may move its strings. All
  // of this is built before the fork because allocating in the child could block on a lock another
  // thread held.
  std::vector<char*> envp;
  for (std::string& entry : envText) envp.push_back(entry.data());
  envp.push_back(nullptr);
  std::vector<std::string> args = argv;
  std::vector<char*> argp;
  for (std::string& arg : args) argp.push_back(arg.data());
  argp.push_back(nullptr);

  const pid_t parent = getpid();
  pid_t pid = fork();
  if (pid == 0) {
    // Only calls that are safe between fork and exec from here on.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    // A parent that died before prctl took effect would cause no signal, so a changed parent id
    // ends the child here.
    if (getppid() != parent) _exit(127);
    int input = open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (input < 0 || dup2(input, STDIN_FILENO) < 0 || dup2(stdoutFd, STDOUT_FILENO) < 0 ||
        dup2(stderrFd, STDERR_FILENO) < 0) {
      _exit(127);
    }
    execvpe(argp[0], argp.data(), envp.data());
    _exit(127);
  }
  if (pid > 0) fPid = pid;
}

std::optional<int> ChildProcess::Wait(std::chrono::milliseconds timeout) {
  if (fStatus) return fStatus;
  if (fPid <= 0) return -1;
  const auto deadline = Clock::now() + timeout;
  for (;;) {
    int waitStatus = 0;
    pid_t done = waitpid(fPid, &waitStatus, WNOHANG);
    if (done == fPid || (done < 0 && errno != EINTR)) {
      fStatus = done == fPid ? ExitStatus(waitStatus) : -1;
      return fStatus;
    }
    // Checked after waitpid, so a timeout of 0 still polls once.
    if (Clock::now() >= deadline) return std::nullopt;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

void ChildProcess::Kill() {
  if (fPid <= 0 || fStatus) return;
  kill(fPid, SIGKILL);
  int waitStatus = 0;
  while (waitpid(fPid, &waitStatus, 0) < 0 && errno == EINTR) {
  }
  fStatus = ExitStatus(waitStatus);
}

void ChildProcess::Stop(std::chrono::milliseconds timeout) {
  if (fPid <= 0 || fStatus) return;
  kill(fPid, SIGTERM);
  if (!Wait(timeout)) Kill();
}

int ChildProcess::Run(const std::vector<std::string>& argv, const Environment& overrides,
                      std::string* output, std::chrono::milliseconds timeout) {
  int pipeFds[2];
  if (pipe2(pipeFds, O_CLOEXEC) != 0) return -1;
  ChildProcess child(argv, overrides, pipeFds[1]);
  // While the test held this write end open, read would never report the end of the output.
  close(pipeFds[1]);
  std::string text;
  const auto deadline = Clock::now() + timeout;
  bool open = child.Started();
  while (open && Clock::now() < deadline) {
    pollfd ready{pipeFds[0], POLLIN, 0};
    if (poll(&ready, 1, 50) <= 0) continue;
    char buffer[4096];
    ssize_t n = read(pipeFds[0], buffer, sizeof buffer);
    if (n > 0) {
      text.append(buffer, static_cast<size_t>(n));
    } else if (n == 0 || errno != EINTR) {
      open = false;
    }
  }
  close(pipeFds[0]);
  if (output != nullptr) *output = text;
  if (!child.Started()) return -1;
  auto remaining = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
  // At the deadline this is one last poll; a child still running is killed by its destructor on
  // return.
  std::optional<int> status = child.Wait(std::max(remaining, std::chrono::milliseconds(0)));
  return status ? *status : -1;
}
