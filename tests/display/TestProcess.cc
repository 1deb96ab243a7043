/*
 * Runs a child process with its standard output and error on two pipes, read without a helper
 * thread: data moves only while a wait or ErrorOutput calls Pump. Pump splits standard output into
 * fLines and gathers standard error as one text. The line waits search fLines from fMatched on and
 * pump until a match, the end of both outputs or the deadline. WaitForExit pumps too, then keeps
 * the exit status in fStatus, which tells the destructor that there is no child left to end.
 */
#include "tests/display/TestProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <thread>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// Builds NAME=value strings through a map, so each name appears once and a change replaces the
// inherited value.
std::vector<std::string> MergedEnvironment(const std::map<std::string, std::string>& changes) {
  std::map<std::string, std::string> merged;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const char* equals = std::strchr(*entry, '=');
    if (equals == nullptr) continue;
    // Split at the first equals sign, so "A=b=c" gives the name A and the value "b=c".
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

}  // namespace

// When a pipe or the fork fails, fPid stays -1 and Started() is false. A failed exec shows only
// later, as exit status 127.
TestProcess::TestProcess(const std::vector<std::string>& argv,
                         const std::map<std::string, std::string>& env, bool capture) {
  int out[2];
  int err[2];
  // Close-on-exec keeps these descriptors out of other children, which would otherwise hold a
  // write end open and hide the end of the output. The copies dup2 makes do not carry the flag.
  if (pipe2(out, O_CLOEXEC) != 0) return;
  if (pipe2(err, O_CLOEXEC) != 0) {
    close(out[0]);
    close(out[1]);
    return;
  }
  // Everything the child needs is made before fork: it only execs.
  std::vector<std::string> environment = MergedEnvironment(env);
  std::vector<char*> args, envp;
  // These pointers refer to the strings in argv and environment, which must stay unchanged until
  // execve.
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  for (const std::string& entry : environment) envp.push_back(const_cast<char*>(entry.c_str()));
  envp.push_back(nullptr);
  pid_t pid = fork();
  if (pid == 0) {
    int devnull = open("/dev/null", O_RDWR);
    dup2(devnull, 0);
    dup2(capture ? out[1] : devnull, 1);
    dup2(capture ? err[1] : devnull, 2);
    execve(args[0], args.data(), envp.data());
    // _exit skips the exit handlers and stdio buffers copied from the parent.
    _exit(127);
  }
  // While the parent held a write end itself, read would never report the end of the output.
  close(out[1]);
  close(err[1]);
  if (pid < 0) {
    close(out[0]);
    close(err[0]);
    return;
  }
  fPid = pid;
  fOut = out[0];
  fErr = err[0];
}

TestProcess::~TestProcess() {
  // Once the status is collected the system may reuse the pid, so no signal is sent then.
  if (fPid > 0 && fStatus < 0) {
    kill(fPid, SIGTERM);
    if (WaitForExit(std::chrono::seconds(2)) < 0) {
      kill(fPid, SIGKILL);
      waitpid(fPid, nullptr, 0);
    }
  }
  if (fOut >= 0) close(fOut);
  if (fErr >= 0) close(fErr);
}

bool TestProcess::Pump(std::chrono::milliseconds timeout) {
  // poll ignores a negative descriptor and leaves its revents at 0, so a closed output needs no
  // special case.
  pollfd fds[2] = {{fOut, POLLIN, 0}, {fErr, POLLIN, 0}};
  if (fOut < 0 && fErr < 0) return false;
  int ready = poll(fds, 2, static_cast<int>(timeout.count()));
  if (ready <= 0) return true;
  char buffer[4096];
  // Any event counts, not just POLLIN, as a closed pipe may report POLLHUP alone.
  if (fds[0].revents != 0) {
    ssize_t n = read(fOut, buffer, sizeof buffer);
    if (n <= 0) {
      close(fOut);
      fOut = -1;
      // A last line without a newline still counts as a line.
      if (!fPartial.empty()) fLines.push_back(fPartial);
      fPartial.clear();
    } else {
      // A read can end anywhere: "rea" and then "dy\nsca" give the line "ready" and leave "sca"
      // for later.
      fPartial.append(buffer, static_cast<size_t>(n));
      size_t end;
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

long TestProcess::Find(const std::string& text, bool prefix) const {
  for (size_t i = fMatched; i < fLines.size(); ++i) {
    if (prefix ? fLines[i].rfind(text, 0) == 0 : fLines[i] == text) return static_cast<long>(i);
  }
  return -1;
}

long TestProcess::WaitFor(const std::string& text, bool prefix, std::chrono::milliseconds timeout) {
  auto deadline = Clock::now() + timeout;
  for (;;) {
    long found = Find(text, prefix);
    if (found >= 0) {
      // Lines before the match are passed over too: after a, b, c, a match on b sets fMatched to
      // 2, and a later wait for a will not find that line.
      fMatched = static_cast<size_t>(found) + 1;
      return found;
    }
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) return -1;
    if (!Pump(std::min(left, std::chrono::milliseconds(100))) && fOut < 0) {
      found = Find(text, prefix);  // what arrived with the end of the output
      if (found >= 0) fMatched = static_cast<size_t>(found) + 1;
      return found;
    }
  }
}

bool TestProcess::WaitForLine(const std::string& line, std::chrono::milliseconds timeout) {
  return WaitFor(line, false, timeout) >= 0;
}

std::string TestProcess::WaitForPrefix(const std::string& prefix, std::chrono::milliseconds timeout) {
  long found = WaitFor(prefix, true, timeout);
  return found >= 0 ? fLines[static_cast<size_t>(found)] : std::string();
}

int TestProcess::WaitForExit(std::chrono::milliseconds timeout) {
  if (fPid <= 0) return -1;
  if (fStatus >= 0) return fStatus;
  auto deadline = Clock::now() + timeout;
  while (Clock::now() < deadline) {
    // Reading while waiting keeps a child with much output from blocking on a full pipe and never
    // ending.
    Pump(std::chrono::milliseconds(20));
    int status = 0;
    pid_t done = waitpid(fPid, &status, WNOHANG);
    if (done == fPid) {
      // What it wrote last; bounded, as a child of its own may hold the pipes.
      auto drainEnd = Clock::now() + std::chrono::seconds(1);
      while (Clock::now() < drainEnd && Pump(std::chrono::milliseconds(20))) {
      }
      // A child ended by SIGKILL (9) gives 137.
      fStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      return fStatus;
    }
  }
  return -1;
}

std::string TestProcess::ErrorOutput() {
  Pump(std::chrono::milliseconds(0));
  return fErrText;
}

std::string RunCommand(const std::vector<std::string>& argv,
                       const std::map<std::string, std::string>& env, int* status,
                       std::chrono::milliseconds timeout) {
  // Leaving this function destroys process, which ends a command that overran its timeout.
  TestProcess process(argv, env);
  int result = process.WaitForExit(timeout);
  if (status != nullptr) *status = result;
  std::string out;
  for (const std::string& line : process.Lines()) out += line + "\n";
  return out;
}
