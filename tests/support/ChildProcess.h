// ChildProcess: one program a test starts, and the bounded one-shot run of
// a tool.
//
// The child gets the test's environment changed by the given variables (a
// value of "" removes the variable), standard input from /dev/null, and its
// standard output and error either captured by the object (read line by
// line with WaitForLine, or as a whole), appended to files (an empty path
// means /dev/null) or discarded. argv[0] is a path, or a name looked up on
// PATH. The object owns the child: its destructor ends a child still
// running (SIGTERM, then SIGKILL when that is not enough within two
// seconds) and reaps it, and the child is sent SIGTERM should the test
// process end first. Every wait is bounded. Not thread-safe: one thread
// uses an object.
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
  enum class Output { kCapture, kDiscard };

  ChildProcess(const std::vector<std::string>& argv, const Environment& changes,
               Output output = Output::kCapture);
  ChildProcess(const std::vector<std::string>& argv, const Environment& changes,
               const std::string& stdoutPath, const std::string& stderrPath);
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  bool Started() const { return fPid > 0; }
  pid_t Pid() const { return fPid; }

  // The exit status once the child has ended (128 + the signal when a signal
  // ended it, -1 when it never started); nullopt when it still runs after
  // timeout.
  std::optional<int> Wait(std::chrono::milliseconds timeout);
  // Sends SIGKILL to a child still running and reaps it.
  void Kill();
  // Asks a child still running to end (SIGTERM), waits at most timeout,
  // then kills it.
  void Stop(std::chrono::milliseconds timeout);

  // Captured output only. Waits until a line of standard output equal to
  // line arrives (lines seen before count too, each line matches once);
  // false on timeout or when the output ends first.
  bool WaitForLine(const std::string& line, std::chrono::milliseconds timeout);
  // Like WaitForLine for the first line that starts with prefix; the whole
  // line, or "" on timeout.
  std::string WaitForPrefix(const std::string& prefix, std::chrono::milliseconds timeout);
  // The lines of standard output read so far.
  const std::vector<std::string>& Lines() const { return fLines; }
  // Standard error, as far as it has arrived.
  std::string ErrorOutput();

  // Runs a tool to its end and gives its exit status (-1 when it could not
  // start or was killed after timeout); *output receives its standard
  // output, standard error is discarded.
  static int Run(const std::vector<std::string>& argv, const Environment& changes,
                 std::string* output = nullptr,
                 std::chrono::milliseconds timeout = std::chrono::seconds(15));

 private:
  ChildProcess(const std::vector<std::string>& argv, const Environment& changes, int stdoutFd,
               int stderrFd);
  void Spawn(const std::vector<std::string>& argv, const Environment& changes, int stdoutFd,
             int stderrFd);
  // Reads what is available within timeout; false when both outputs ended.
  bool Pump(std::chrono::milliseconds timeout);
  // The index of the first unconsumed line that matches, or -1.
  long Find(const std::string& text, bool prefix) const;
  long WaitFor(const std::string& text, bool prefix, std::chrono::milliseconds timeout);

  pid_t fPid = -1;
  std::optional<int> fStatus;
  int fOut = -1;  // the captured outputs' read ends
  int fErr = -1;
  std::string fPartial;
  std::string fErrText;
  std::vector<std::string> fLines;
  size_t fMatched = 0;  // lines before this one were consumed by a match
};
