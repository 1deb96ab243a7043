// TabulantSession: the real image run as a user runs it, in a private
// world of its own: a temporary folder holding the home folder, the runtime
// folder (XDG_RUNTIME_DIR, where the single instance keeps its socket) and
// the fixture files.
//
// Launch runs the image as a user or file manager would; it hands the paths
// over and returns, while the instance it started lives on, detached. The
// launchers' standard output is a pseudo-terminal of the session, as from a
// shell, so the instance keeps it for its diagnostic lines. The
// instance is found by the runtime folder in its environment, which no other
// process has; the destructor kills whatever instance is left and removes
// the folder. Every wait is bounded. Not thread-safe.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <map>
#include <string>
#include <vector>

#include "tests/support/PseudoTerminal.h"
#include "tests/support/TempFolder.h"

class TabulantSession {
 public:
  // image and attrTool are the paths of the program and of its attribute
  // tool; display is the X display the instance opens.
  TabulantSession(std::string image, std::string attrTool, std::string display);
  ~TabulantSession();
  TabulantSession(const TabulantSession&) = delete;
  TabulantSession& operator=(const TabulantSession&) = delete;

  bool Ready() const { return !fRoot.empty(); }
  const std::string& Root() const { return fRoot; }
  const std::string& Home() const { return fHome; }
  // A path inside the session's folder.
  std::string PathOf(const std::string& name) const { return fRoot + "/" + name; }

  // Fixture files: a file with some text, a typed attribute set through the
  // attribute tool, a plain extended attribute set directly.
  bool MakeFile(const std::string& name, const std::string& text);
  bool SetTypedAttribute(const std::string& name, const std::string& attribute,
                         const std::string& type, const std::string& value);
  bool SetPlainAttribute(const std::string& name, const std::string& xattrName,
                         const std::string& value);

  // Sets a variable of the environment the image is launched with. The
  // desktop's scale settings (TABULANT_SCALE, GDK_SCALE, QT_SCALE_FACTOR)
  // start empty, so the test's own desktop never scales the window.
  void SetEnvironment(const std::string& name, const std::string& value);

  // Runs the image with these arguments and waits for the launcher to end;
  // its exit status, -1 when it did not end in time.
  int Launch(const std::vector<std::string>& arguments);

  // The running instances: processes with this session's runtime folder.
  std::vector<pid_t> Instances() const;
  // Waits until an instance runs; its id, or 0.
  pid_t WaitForInstance(std::chrono::milliseconds timeout = std::chrono::seconds(20)) const;
  bool WaitForNoInstance(std::chrono::milliseconds timeout = std::chrono::seconds(20)) const;

  // The text the instance and the launchers wrote to standard output, and
  // the launchers to standard error.
  std::string Output() const;
  std::string ErrorOutput() const;
  static bool Exists(const std::string& path);
  // The raw value of one extended attribute; false when it is missing.
  static bool ReadXattr(const std::string& path, const std::string& xattrName,
                        std::string* value);

 private:
  void KillInstances() const;

  TempFolder fFolder{"tbt-e2e"};     // removed last, after the instances are killed
  mutable PseudoTerminal fTerminal;  // the launchers' standard output

  std::string fImage;
  std::string fAttrTool;
  std::string fDisplay;
  std::string fRoot;
  std::string fHome;
  std::string fRuntime;
  std::map<std::string, std::string> fEnvironment;
};
