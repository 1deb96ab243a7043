// TestProcess: a child process for the display tests, its standard output
// read line by line, every wait bounded.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <map>
#include <string>
#include <vector>

class TestProcess {
 public:
  // Starts argv[0] (a path) with argv and the test's environment changed by
  // env (a value of "" removes the variable). Standard error is captured
  // too, apart from standard output; without capture both go to /dev/null.
  TestProcess(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env,
              bool capture = true);
  // Ends a child that still runs: SIGTERM, and SIGKILL when that is not
  // enough within two seconds.
  ~TestProcess();
  TestProcess(const TestProcess&) = delete;
  TestProcess& operator=(const TestProcess&) = delete;

  bool Started() const { return fPid > 0; }
  // Waits until a line of standard output equal to line arrives (lines seen
  // before count too, each line matches once); false on timeout or when the
  // output ends first.
  bool WaitForLine(const std::string& line, std::chrono::milliseconds timeout);
  // Like WaitForLine for the first line that starts with prefix; the whole
  // line, or "" on timeout.
  std::string WaitForPrefix(const std::string& prefix, std::chrono::milliseconds timeout);
  // The lines read so far.
  const std::vector<std::string>& Lines() const { return fLines; }
  // Waits for the child to end; its exit status, or -1 on timeout (the
  // child then still runs), or 128 + signal when a signal ended it.
  int WaitForExit(std::chrono::milliseconds timeout);
  // Standard error, as far as read.
  std::string ErrorOutput();

 private:
  // Reads what is available within timeout; false when both outputs ended.
  bool Pump(std::chrono::milliseconds timeout);
  // The index of the first unconsumed line that matches, or -1.
  long Find(const std::string& text, bool prefix) const;
  long WaitFor(const std::string& text, bool prefix, std::chrono::milliseconds timeout);

  pid_t fPid = -1;
  int fOut = -1;
  int fErr = -1;
  std::string fPartial;
  std::string fErrText;
  std::vector<std::string> fLines;
  size_t fMatched = 0;  // lines before this one were consumed by a match
  int fStatus = -1;
};

// Runs a command to its end (bounded) and gives its standard output; the
// exit status goes to *status (-1 when it had to be killed).
std::string RunCommand(const std::vector<std::string>& argv,
                       const std::map<std::string, std::string>& env, int* status,
                       std::chrono::milliseconds timeout = std::chrono::seconds(10));
