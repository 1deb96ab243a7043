/*
 * Runs the program in a temporary folder of its own and finds the processes it leaves behind by
 * scanning /proc. The constructor sets fRoot, fHome and fRuntime together as its last step, so
 * Ready is true only when the folders and the terminal link were made, and the methods that build
 * paths with PathOf need that first. Launch puts fRuntime into the environment of what it starts;
 * Instances looks for that same value, and the two waits and KillInstances rely on Instances.
 */
#include "tests/e2e/TabulantSession.h"

#include <dirent.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

#include "tests/support/ChildProcess.h"
#include "tests/support/WaitUntil.h"

namespace {

constexpr auto kLaunchTimeout = std::chrono::seconds(20);
constexpr auto kPollInterval = std::chrono::milliseconds(50);

bool HasEnvironmentEntry(pid_t pid, const std::string& entry) {
  std::ifstream environ("/proc/" + std::to_string(pid) + "/environ", std::ios::binary);
  std::string item;
  // Whole entries are compared, so a folder /tmp/a does not match /tmp/ab. A process that has
  // ended or whose file cannot be read yields no entries and counts as no match.
  while (std::getline(environ, item, '\0')) {
    if (item == entry) return true;
  }
  return false;
}

}  // namespace

TabulantSession::TabulantSession(std::string image, std::string attrTool, std::string display)
    : fImage(std::move(image)), fAttrTool(std::move(attrTool)), fDisplay(std::move(display)) {
  const std::string& root = fFolder.Path();
  if (root.empty()) return;
  std::string home = root + "/home";
  std::string runtime = root + "/run";
  if (mkdir(home.c_str(), 0700) != 0 || mkdir(runtime.c_str(), 0700) != 0) return;
  // The launchers' standard output, stdout.txt, is a link to the session's
  // terminal, which the instance keeps.
  if (fTerminal.Path().empty() ||
      symlink(fTerminal.Path().c_str(), (root + "/stdout.txt").c_str()) != 0) {
    return;
  }
  fRoot = root;
  fHome = home;
  fRuntime = runtime;
}

TabulantSession::~TabulantSession() {
  if (fRoot.empty()) return;
  // The members, fFolder among them, are destroyed after this body, so the instances are killed
  // while their folder still exists.
  KillInstances();
}

bool TabulantSession::MakeFile(const std::string& name, const std::string& text) {
  std::ofstream file(PathOf(name), std::ios::binary | std::ios::trunc);
  file << text;
  return static_cast<bool>(file);
}

bool TabulantSession::SetTypedAttribute(const std::string& name, const std::string& attribute,
                                        const std::string& type, const std::string& value) {
  return ChildProcess::Run({fAttrTool, "set", PathOf(name), attribute, type, value},
                           Environment{}) == 0;
}

bool TabulantSession::SetPlainAttribute(const std::string& name, const std::string& xattrName,
                                        const std::string& value) {
  return setxattr(PathOf(name).c_str(), xattrName.c_str(), value.data(), value.size(), 0) == 0;
}

void TabulantSession::SetEnvironment(const std::string& name, const std::string& value) {
  fEnvironment[name] = value;
}

int TabulantSession::Launch(const std::vector<std::string>& arguments) {
  std::vector<std::string> argv{fImage};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  Environment environment{{"TABULANT_SCALE", ""}, {"GDK_SCALE", ""}, {"QT_SCALE_FACTOR", ""}};
  // The order decides which value wins: SetEnvironment may replace the empty scale values, but not
  // DISPLAY, HOME or XDG_RUNTIME_DIR, which are set last. Instances could not find a process
  // started with another runtime folder.
  for (const auto& [name, value] : fEnvironment) environment[name] = value;
  environment["DISPLAY"] = fDisplay;
  environment["HOME"] = fHome;
  environment["XDG_RUNTIME_DIR"] = fRuntime;
  ChildProcess launcher(argv, environment, PathOf("stdout.txt"), PathOf("stderr.txt"));
  std::optional<int> status = launcher.Wait(kLaunchTimeout);
  return status ? *status : -1;
}

std::vector<pid_t> TabulantSession::Instances() const {
  std::vector<pid_t> found;
  if (fRuntime.empty()) return found;
  const std::string entry = "XDG_RUNTIME_DIR=" + fRuntime;
  DIR* proc = opendir("/proc");
  if (proc == nullptr) return found;
  while (dirent* item = readdir(proc)) {
    char* end = nullptr;
    long pid = std::strtol(item->d_name, &end, 10);
    // Keeps only entries that are a whole positive number: 1234 passes, while self gives 0 and is
    // skipped.
    if (pid <= 0 || *end != '\0') continue;
    if (HasEnvironmentEntry(static_cast<pid_t>(pid), entry)) found.push_back(static_cast<pid_t>(pid));
  }
  closedir(proc);
  return found;
}

pid_t TabulantSession::WaitForInstance(std::chrono::milliseconds timeout) const {
  std::vector<pid_t> instances;
  WaitUntil([&] { return !(instances = Instances()).empty(); }, timeout, kPollInterval);
  return instances.empty() ? 0 : instances.front();
}

bool TabulantSession::WaitForNoInstance(std::chrono::milliseconds timeout) const {
  return WaitUntil([this] { return Instances().empty(); }, timeout, kPollInterval);
}

void TabulantSession::KillInstances() const {
  for (pid_t pid : Instances()) kill(pid, SIGKILL);
  // The session keeps no handle on these processes, so it scans until they are gone, for at most 5
  // seconds.
  WaitForNoInstance(std::chrono::seconds(5));
}

std::string TabulantSession::Output() const { return fTerminal.Read(100); }

std::string TabulantSession::ErrorOutput() const { return ReadWholeFile(PathOf("stderr.txt")); }

bool TabulantSession::Exists(const std::string& path) {
  struct stat info;
  // lstat does not follow links, so a dangling link exists too.
  return lstat(path.c_str(), &info) == 0;
}

bool TabulantSession::ReadXattr(const std::string& path, const std::string& xattrName,
                                std::string* value) {
  // The first call asks only for the size. The value may change before the second call, and a
  // shorter one is cut to its real length by the resize.
  ssize_t size = getxattr(path.c_str(), xattrName.c_str(), nullptr, 0);
  if (size < 0) return false;
  value->assign(static_cast<size_t>(size), '\0');
  size = getxattr(path.c_str(), xattrName.c_str(), value->data(), value->size());
  if (size < 0) return false;
  value->resize(static_cast<size_t>(size));
  return true;
}
