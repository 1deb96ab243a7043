// A private world for launch tests: a temporary folder with its own runtime
// folder (XDG_RUNTIME_DIR), home folder, files to select and probe log, and
// helpers to run the probe as a user or file manager would. Every wait is
// bounded. The destructor kills any instance the test left running and
// removes the folder.
#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

class LaunchHarness {
 public:
  LaunchHarness();
  ~LaunchHarness();
  LaunchHarness(const LaunchHarness&) = delete;
  LaunchHarness& operator=(const LaunchHarness&) = delete;

  // Creates files/NAME (and its folders); returns its path.
  std::string MakeFile(const std::string& name);

  // Starts the probe with arguments, working in cwd (files/ when empty),
  // its standard error appended to errPath. Returns its process id.
  pid_t Start(const std::vector<std::string>& args, const std::string& errPath,
              const std::string& cwd = "");
  // The exit status, or -1 when the process did not end in time (it is
  // killed then).
  int WaitExit(pid_t pid);
  // Start and WaitExit; *err gets what it wrote on standard error.
  int Run(const std::vector<std::string>& args, std::string* err = nullptr,
          const std::string& cwd = "");

  // The probe log's lines of one kind ("start" or "refs"), split at TABs.
  std::vector<std::vector<std::string>> Lines(const std::string& kind) const;
  // Waits until there are at least count lines of that kind.
  bool WaitLines(const std::string& kind, size_t count) const;
  // The id of the single instance that has started (-1 if not exactly one).
  pid_t InstancePid() const;
  // Asks the instance to quit through a launch and waits until it is gone.
  bool QuitInstance();

  // Whether pid is a live instance started by this harness.
  bool IsOurs(pid_t pid) const;
  bool WaitGone(pid_t pid) const;
  static std::string ReadFile(const std::string& path);

  std::string LaunchFolder() const { return fRuntime + "/probe-app"; }
  std::string SocketPath() const {
    return LaunchFolder() + "/application_x-vnd.tbt-probe.socket";
  }
  const std::string& Files() const { return fFiles; }
  const std::string& Home() const { return fHome; }
  const std::string& Root() const { return fRoot; }
  // The first launcher's standard error, which the instance inherits.
  std::string InstanceErr() const { return fRoot + "/instance.err"; }

 private:
  std::string fRoot, fRuntime, fHome, fFiles, fLog;
  int fRunCount = 0;
};
