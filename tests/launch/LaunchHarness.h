// A private world for launch tests: a temporary folder with its own runtime
// folder (XDG_RUNTIME_DIR), home folder, files to select and probe log, and
// helpers to run the probe as a user or file manager would. Every wait is
// bounded. The destructor kills any instance the test left running and
// removes the folder.
#pragma once

#include <spawn.h>
#include <string>
#include <sys/types.h>
#include <vector>

#include "tests/support/PseudoTerminal.h"
#include "tests/support/TempFolder.h"

class LaunchHarness {
 public:
  LaunchHarness();
  ~LaunchHarness();
  LaunchHarness(const LaunchHarness&) = delete;
  LaunchHarness& operator=(const LaunchHarness&) = delete;

  // Creates files/NAME (and its folders); returns its path.
  std::string MakeFile(const std::string& name);

  // Starts the probe with arguments, working in cwd (files/ when empty),
  // its standard output /dev/null and its standard error appended to
  // errPath. Returns its process id.
  pid_t Start(const std::vector<std::string>& args, const std::string& errPath,
              const std::string& cwd = "");
  // Starts the probe in files/ with standard output outFd and error errFd,
  // the descriptors in inherited passed on as they are (open across exec).
  pid_t StartWith(const std::vector<std::string>& args, int outFd, int errFd,
                  const std::vector<int>& inherited = {});
  // The exit status, or -1 when the process did not end in time (it is
  // killed then).
  int WaitExit(pid_t pid);
  // Start and WaitExit; *err gets what it wrote on standard error.
  int Run(const std::vector<std::string>& args, std::string* err = nullptr,
          const std::string& cwd = "");

  // Runs the probe with standard output and error on the harness's terminal
  // (raw, as from a shell).
  int RunOnTerminal(const std::vector<std::string>& args);
  const std::string& TerminalPath() const { return fTerminal.Path(); }
  // All that has been written to the terminal so far.
  std::string TerminalText() { return fTerminal.Read(); }
  // Waits until the terminal has shown part at least count times.
  bool WaitTerminalText(const std::string& part, int count = 1);

  // The probe log's lines of one kind ("start" or "refs"), split at TABs.
  std::vector<std::vector<std::string>> Lines(const std::string& kind) const;
  // Waits until there are at least count lines of that kind.
  bool WaitLines(const std::string& kind, size_t count) const;
  // The id of the single instance that has started (-1 if not exactly one).
  pid_t InstancePid() const;
  // The id of the instance that started last (-1 if none has).
  pid_t NewestInstancePid() const;
  // Asks the newest instance to quit through a launch and waits until it
  // is gone.
  bool QuitInstance();

  // Whether pid is a live instance started by this harness.
  bool IsOurs(pid_t pid) const;
  bool WaitGone(pid_t pid) const;

  // From here on the probe is run with XDG_RUNTIME_DIR naming a folder that
  // does not exist, and with a signature of this harness's own, so that its
  // socket in the shared fallback folder meets nobody else's. The
  // destructor removes that socket and lock.
  void UseMissingRuntimeFolder();
  // Runs this program instead of the probe from here on.
  void UseProgram(const std::string& path) { fProgram = path; }

  std::string LaunchFolder() const { return fLaunchFolder; }
  std::string SocketPath() const { return LaunchFolder() + "/" + fSocketName; }
  const std::string& Files() const { return fFiles; }
  const std::string& Home() const { return fHome; }
  const std::string& Root() const { return fRoot; }
  // The first launcher's standard error.
  std::string InstanceErr() const { return fRoot + "/instance.err"; }

 private:
  pid_t Spawn(const std::vector<std::string>& args, const std::string& cwd,
              posix_spawn_file_actions_t* actions);

  TempFolder fFolder{"tbt-launch", "/tmp"};  // removed last, after the instances are killed
  std::string fRoot, fRuntime, fHome, fFiles, fLog;
  std::string fRuntimeSetting, fLaunchFolder, fSignature;
  std::string fSocketName = "application_x-vnd.tbt-probe.socket";
  std::string fProgram = LAUNCH_PROBE_PATH;
  int fRunCount = 0;
  PseudoTerminal fTerminal;
};
