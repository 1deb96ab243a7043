/*
 * Starts a program with fork and exec, then follows it through poll, read and waitpid. Spawn sets
 * fPid, and Wait or Kill reaps the child and keeps the result in fStatus; from then on calls
 * answer from there and the pid is not signalled again. Pump is the one reader of the captured
 * pipes and fills fLines and fErrText. Wait and the line searches both drive it, so output keeps
 * moving whichever of them is called. Run instead reads a pipe of its own.
 */
#include "tests/support/ChildProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "tests/support/WaitUntil.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// The map holds one entry per name, so a change replaces the inherited value instead of adding a
// second one. With HOME=/root and PATH=/bin inherited, the changes HOME="" and LANG="C" give
// LANG=C and PATH=/bin.
std::vector<std::string> MergedEnvironment(const Environment& changes) {
  Environment merged;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    // Split at the first '=', so A=b=c is the name A with the value b=c.
    const char* equals = std::strchr(*entry, '=');
    if (equals == nullptr) continue;
    merged[std::string(*entry, static_cast<size_t>(equals - *entry))] = equals + 1;
  }
  for (const auto& [name, value] : changes) {
    if (value.empty()) {
      merged.erase(name);
    } else {
      merged[name] = value;
    }
  }
  std::vector<std::string> out;
  for (const auto& [name, value] : merged) out.push_back(name + "=" + value);
  return out;
}

// Appending lets both outputs name the same file without overwriting each other.
int OpenOutput(const std::string& path) {
  const char* target = path.empty() ? "/dev/null" : path.c_str();
  return open(target, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
}

// Follows the shell's convention: exit code 3 gives 3, death by SIGKILL (9) gives 137.
int ExitStatus(int waitStatus) {
  if (WIFEXITED(waitStatus)) return WEXITSTATUS(waitStatus);
  if (WIFSIGNALED(waitStatus)) return 128 + WTERMSIG(waitStatus);
  return -1;
}

}  // namespace

ChildProcess::ChildProcess(const std::vector<std::string>& argv, const Environment& changes,
                           Output output) {
  if (output == Output::kDiscard) {
    int devnull = OpenOutput("");
    if (devnull >= 0) {
      Spawn(argv, changes, devnull, devnull);
      close(devnull);
    }
    return;
  }
  int out[2];
  int err[2];
  // Close-on-exec keeps the spare pipe ends out of the child; only the copies dup2 makes survive
  // its exec.
  if (pipe2(out, O_CLOEXEC) != 0) return;
  if (pipe2(err, O_CLOEXEC) != 0) {
    close(out[0]);
    close(out[1]);
    return;
  }
  Spawn(argv, changes, out[1], err[1]);
  // The parent must give up its write ends, or the read ends would never report end of file.
  close(out[1]);
  close(err[1]);
  fOut = out[0];
  fErr = err[0];
}

ChildProcess::ChildProcess(const std::vector<std::string>& argv, const Environment& changes,
                           const std::string& stdoutPath, const std::string& stderrPath) {
  int out = OpenOutput(stdoutPath);
  int err = OpenOutput(stderrPath);
  if (out >= 0 && err >= 0) Spawn(argv, changes, out, err);
  if (out >= 0) close(out);
  if (err >= 0) close(err);
}

ChildProcess::ChildProcess(const std::vector<std::string>& argv, const Environment& changes,
                           int stdoutFd, int stderrFd) {
  Spawn(argv, changes, stdoutFd, stderrFd);
}

// The child is stopped before the pipes close, as Stop still drains them through Wait and a child
// writing to a closed pipe would get SIGPIPE.
ChildProcess::~ChildProcess() {
  Stop(std::chrono::seconds(2));
  if (fOut >= 0) close(fOut);
  if (fErr >= 0) close(fErr);
}

void ChildProcess::Spawn(const std::vector<std::string>& argv, const Environment& changes,
                         int stdoutFd, int stderrFd) {
  if (argv.empty()) return;
  // Everything the child needs is made before fork: it only execs.
  std::vector<std::string> envText = MergedEnvironment(changes);
  std::vector<char*> envp;
  // envp and argp point into the strings of envText and args, which must stay unchanged until the
  // fork.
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
    // A parent that died before prctl took effect sends no death signal; the changed parent pid
    // reveals that case.
    if (getppid() != parent) _exit(127);
    int input = open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (input < 0 || dup2(input, STDIN_FILENO) < 0 || dup2(stdoutFd, STDOUT_FILENO) < 0 ||
        dup2(stderrFd, STDERR_FILENO) < 0) {
      _exit(127);
    }
    // The name is looked up on the test's own PATH, not on one given in changes. When exec fails
    // the child exits with 127, so Started() is true even for a program that does not exist.
    execvpe(argp[0], argp.data(), envp.data());
    _exit(127);
  }
  if (pid > 0) fPid = pid;
}

std::optional<int> ChildProcess::Wait(std::chrono::milliseconds timeout) {
  if (fStatus) return fStatus;
  if (fPid <= 0) return -1;
  // Captured output is read while waiting (a full pipe would stop the
  // child), and reading is the pause between two looks.
  const bool captured = fOut >= 0 || fErr >= 0;
  bool ended = WaitUntil(
      [&] {
        Pump(std::chrono::milliseconds(20));
        int waitStatus = 0;
        pid_t done = waitpid(fPid, &waitStatus, WNOHANG);
        // waitpid gives 0 while the child runs. An error other than an interruption cannot get
        // better by waiting, so it settles the status at -1.
        if (done == fPid || (done < 0 && errno != EINTR)) {
          fStatus = done == fPid ? ExitStatus(waitStatus) : -1;
        }
        return fStatus.has_value();
      },
      timeout, captured ? std::chrono::milliseconds(0) : std::chrono::milliseconds(20));
  if (!ended) return std::nullopt;
  // What it wrote last; bounded, as a child of its own may hold the pipes.
  WaitUntil([this] { return !Pump(std::chrono::milliseconds(20)); }, std::chrono::seconds(1),
            std::chrono::milliseconds(0));
  return fStatus;
}

// The early return matters: once reaped, the pid may belong to another process. The wait has no
// bound because SIGKILL cannot be caught or ignored.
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

bool ChildProcess::Pump(std::chrono::milliseconds timeout) {
  if (fOut < 0 && fErr < 0) return false;
  // poll skips negative descriptors and leaves their revents at 0, so an output that has ended
  // needs no case of its own.
  pollfd fds[2] = {{fOut, POLLIN, 0}, {fErr, POLLIN, 0}};
  int ready = poll(fds, 2, static_cast<int>(timeout.count()));
  // A timeout counts as not ended, hence true.
  if (ready <= 0) return true;
  char buffer[4096];
  // Any event leads to a read, since a hangup without data arrives as POLLHUP and only the read
  // then shows the end.
  if (fds[0].revents != 0) {
    ssize_t n = read(fOut, buffer, sizeof buffer);
    if (n <= 0) {
      close(fOut);
      fOut = -1;
      // A last line without a newline still counts as a line.
      if (!fPartial.empty()) fLines.push_back(fPartial);
      fPartial.clear();
    } else {
      fPartial.append(buffer, static_cast<size_t>(n));
      size_t end;
      // With "ab\ncd" in fPartial, "ab" becomes a line and "cd" waits for the rest of its text.
      while ((end = fPartial.find('\n')) != std::string::npos) {
        fLines.push_back(fPartial.substr(0, end));
        fPartial.erase(0, end + 1);
      }
    }
  }
  if (fds[1].revents != 0) {
    ssize_t n = read(fErr, buffer, sizeof buffer);
    if (n <= 0) {
      close(fErr);
      fErr = -1;
    } else {
      fErrText.append(buffer, static_cast<size_t>(n));
    }
  }
  return fOut >= 0 || fErr >= 0;
}

long ChildProcess::Find(const std::string& text, bool prefix) const {
  for (size_t i = fMatched; i < fLines.size(); ++i) {
    if (prefix ? fLines[i].rfind(text, 0) == 0 : fLines[i] == text) return static_cast<long>(i);
  }
  return -1;
}

// A match also consumes the lines before it: with a, b, c read, waiting for b moves fMatched to 2,
// and a later wait for a no longer finds that line.
long ChildProcess::WaitFor(const std::string& text, bool prefix,
                           std::chrono::milliseconds timeout) {
  long found = -1;
  bool ended = false;  // an output that has ended brings no further line
  WaitUntil(
      [&] {
        if ((found = Find(text, prefix)) >= 0 || ended) return true;
        ended = !Pump(std::chrono::milliseconds(100)) && fOut < 0;
        // Searched again even when the outputs have just ended, because that last Pump may have
        // added the final line.
        found = Find(text, prefix);
        return found >= 0 || ended;
      },
      timeout, std::chrono::milliseconds(0));
  if (found >= 0) fMatched = static_cast<size_t>(found) + 1;
  return found;
}

bool ChildProcess::WaitForLine(const std::string& line, std::chrono::milliseconds timeout) {
  return WaitFor(line, false, timeout) >= 0;
}

std::string ChildProcess::WaitForPrefix(const std::string& prefix,
                                        std::chrono::milliseconds timeout) {
  long found = WaitFor(prefix, true, timeout);
  return found >= 0 ? fLines[static_cast<size_t>(found)] : std::string();
}

std::string ChildProcess::ErrorOutput() {
  Pump(std::chrono::milliseconds(0));
  return fErrText;
}

int ChildProcess::Run(const std::vector<std::string>& argv, const Environment& changes,
                      std::string* output, std::chrono::milliseconds timeout) {
  int pipeFds[2];
  if (pipe2(pipeFds, O_CLOEXEC) != 0) return -1;
  int devnull = OpenOutput("");
  // The child object gets no read ends here, so its Pump does nothing and the loop below does the
  // reading. Should devnull be -1, dup2 fails in the child and the status is 127.
  ChildProcess child(argv, changes, pipeFds[1], devnull);
  close(pipeFds[1]);
  if (devnull >= 0) close(devnull);
  std::string text;
  const auto deadline = Clock::now() + timeout;
  bool open = child.Started();
  // The output is read until it ends, within timeout (more on a busy machine).
  WaitUntil(
      [&] {
        pollfd ready{pipeFds[0], POLLIN, 0};
        // The 50 ms poll is the pause between two looks, so WaitUntil gets an interval of zero.
        if (!open || poll(&ready, 1, 50) <= 0) return !open;
        char buffer[4096];
        ssize_t n = read(pipeFds[0], buffer, sizeof buffer);
        if (n > 0) {
          text.append(buffer, static_cast<size_t>(n));
        } else if (n == 0 || errno != EINTR) {
          open = false;
        }
        return !open;
      },
      timeout, std::chrono::milliseconds(0));
  close(pipeFds[0]);
  if (output != nullptr) *output = text;
  if (!child.Started()) return -1;
  // A child that closed its output is ending: what is left of the bound, at
  // least a second, for it to do so.
  auto remaining = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
  // With 400 ms left, or a negative rest, the child still gets 1000 ms. If it runs on after that,
  // the result is -1 and the destructor of child ends it.
  std::optional<int> status = child.Wait(std::max(remaining, std::chrono::milliseconds(1000)));
  return status ? *status : -1;
}
