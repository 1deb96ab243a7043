// ChildProcess: one program started by an end-to-end test, and the bounded
// one-shot run of a tool.
//
// The child gets the test's environment with the given variables replaced or
// added, standard input from /dev/null, and standard output and error
// appended to the given files (an empty path means /dev/null). The object
// owns the child: its destructor kills a child still running and reaps it,
// and the child is sent SIGTERM should the test process end first.
// Every wait is bounded. Not thread-safe: one thread uses an object.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

using Environment = std::map<std::string, std::string>;

class ChildProcess {
 public:
  // argv[0] is the program's path, or a name looked up on PATH.
  ChildProcess(const std::vector<std::string>& argv, const Environment& overrides,
               const std::string& stdoutPath = "", const std::string& stderrPath = "");
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  bool Started() const { return fPid > 0; }
  pid_t Pid() const { return fPid; }

  // The exit status once the child has ended (128 + the signal when a signal
  // ended it); nullopt when it still runs after timeout.
  std::optional<int> Wait(std::chrono::milliseconds timeout);
  // Sends SIGKILL to a child still running and reaps it.
  void Kill();
  // Asks a child still running to end (SIGTERM), waits at most timeout,
  // then kills it.
  void Stop(std::chrono::milliseconds timeout);

  // Runs a tool to its end and gives its exit status (-1 when it could not
  // start or was killed after timeout); *output receives its standard output.
  static int Run(const std::vector<std::string>& argv, const Environment& overrides,
                 std::string* output = nullptr,
                 std::chrono::milliseconds timeout = std::chrono::seconds(15));

 private:
  ChildProcess(const std::vector<std::string>& argv, const Environment& overrides,
               int stdoutFd);
  void Spawn(const std::vector<std::string>& argv, const Environment& overrides, int stdoutFd,
             int stderrFd);

  pid_t fPid = -1;
  std::optional<int> fStatus;
};
