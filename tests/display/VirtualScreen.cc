/*
 * Runs a private Xvfb server and drives the windows on it through command-line tools such as
 * xdotool, xprop and xwininfo. The constructor learns the display number from the server, and
 * Environment hands it to each tool that Tool starts. Queries parse a tool's printed text, while
 * input methods judge success by exit status. Since X clients act in their own time, the waiting
 * methods ask again at short intervals until a deadline. Keyboard input first focuses its window,
 * and mouse input first moves the pointer and confirms where it is.
 */
#include "tests/display/VirtualScreen.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sstream>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

// execve does not search PATH, so the usual folders are tried here. A tool found in none of them
// keeps its bare name, and starting it then normally ends with status 127.
std::string WhichTool(const std::string& name) {
  for (const char* folder : {"/usr/bin/", "/usr/local/bin/", "/bin/"}) {
    std::string path = std::string(folder) + name;
    if (access(path.c_str(), X_OK) == 0) return path;
  }
  return name;
}

}  // namespace

VirtualScreen::VirtualScreen() {
  int ready[2];
  if (pipe(ready) != 0) return;
  // The server writes its display number to the descriptor it is given.
  fcntl(ready[0], F_SETFD, FD_CLOEXEC);
  // The write end stays without close-on-exec, as the server must inherit it under this very
  // number.
  std::string fd = std::to_string(ready[1]);
  fServer = std::make_unique<TestProcess>(
      std::vector<std::string>{WhichTool("Xvfb"), "-displayfd", fd, "-screen", "0",
                               "1024x768x24", "-nolisten", "tcp", "-noreset"},
      std::map<std::string, std::string>{}, false);
  // With the parent's copy closed, read reports the end of the pipe if the server dies before it
  // answers.
  close(ready[1]);
  std::string number;
  auto deadline = Clock::now() + std::chrono::seconds(20);
  while (Clock::now() < deadline) {
    pollfd wait{ready[0], POLLIN, 0};
    if (poll(&wait, 1, 200) <= 0) continue;
    char c;
    ssize_t n = read(ready[0], &c, 1);
    if (n <= 0) break;
    // A newline ends the number: "99\n" makes the display ":99".
    if (c == '\n') break;
    number += c;
  }
  close(ready[0]);
  if (!number.empty()) fDisplay = ":" + number;
}

VirtualScreen::~VirtualScreen() = default;  // the server process is killed with fServer

// While fDisplay is empty, TestProcess removes DISPLAY from the child's environment, so a tool
// cannot fall back on the display the tests were started from.
std::map<std::string, std::string> VirtualScreen::Environment() const {
  return {{"DISPLAY", fDisplay}};
}

std::string VirtualScreen::Tool(const std::vector<std::string>& argv, int* status) {
  std::vector<std::string> command = argv;
  command[0] = WhichTool(command[0]);
  return RunCommand(command, Environment(), status);
}

std::vector<unsigned long> VirtualScreen::FindWindows(const std::string& name) {
  // xdotool takes the name as a regular expression; the anchors keep "Tab" from matching
  // "Tabulant". Special characters in name keep their pattern meaning.
  std::string out = Tool({"xdotool", "search", "--onlyvisible", "--name", "^" + name + "$"});
  std::vector<unsigned long> windows;
  std::istringstream lines(out);
  std::string line;
  while (std::getline(lines, line)) {
    if (!line.empty()) windows.push_back(std::stoul(line));
  }
  return windows;
}

unsigned long VirtualScreen::WaitForWindow(const std::string& name,
                                           std::chrono::milliseconds timeout) {
  auto deadline = Clock::now() + timeout;
  // The check comes before the deadline test, so even a zero timeout looks once.
  do {
    std::vector<unsigned long> windows = FindWindows(name);
    if (!windows.empty()) return windows.back();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  } while (Clock::now() < deadline);
  return 0;
}

std::vector<unsigned long> VirtualScreen::WaitForWindows(const std::string& name, size_t count,
                                                         std::chrono::milliseconds timeout) {
  auto deadline = Clock::now() + timeout;
  std::vector<unsigned long> windows;
  do {
    windows = FindWindows(name);
    // Waits for exactly count windows. On timeout the last list seen is returned, so the caller
    // has to check its size.
    if (windows.size() == count) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  } while (Clock::now() < deadline);
  return windows;
}

bool VirtualScreen::WaitForNoWindow(const std::string& name, std::chrono::milliseconds timeout) {
  auto deadline = Clock::now() + timeout;
  do {
    if (FindWindows(name).empty()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  } while (Clock::now() < deadline);
  return false;
}

WindowGeometry VirtualScreen::Geometry(unsigned long window) {
  std::string out = Tool({"xwininfo", "-id", std::to_string(window)});
  WindowGeometry geometry;
  std::istringstream lines(out);
  std::string line;
  // Takes the number after key if the line holds it: "  Width: 450" gives 450, as stoi skips the
  // space. The search minds case, so "Border width:" does not match. A value that is not found
  // leaves its field untouched.
  auto value = [&line](const char* key, int* into) {
    size_t at = line.find(key);
    if (at != std::string::npos) *into = std::stoi(line.substr(at + std::string(key).size()));
  };
  while (std::getline(lines, line)) {
    value("Absolute upper-left X:", &geometry.x);
    value("Absolute upper-left Y:", &geometry.y);
    value("Width:", &geometry.width);
    value("Height:", &geometry.height);
  }
  return geometry;
}

std::string VirtualScreen::Property(unsigned long window, const std::string& property) {
  return Tool({"xprop", "-id", std::to_string(window), property});
}

bool VirtualScreen::StartWindowManager(const std::map<std::string, std::string>& env) {
  std::map<std::string, std::string> managerEnv = Environment();
  // insert keeps entries already present, so env cannot replace this screen's DISPLAY.
  managerEnv.insert(env.begin(), env.end());
  fWindowManager = std::make_unique<TestProcess>(
      std::vector<std::string>{WhichTool("openbox"), "--sm-disable"}, managerEnv, false);
  if (!fWindowManager->Started()) return false;
  // A manager that runs names its check window on the root window. A busy
  // machine may take a while to start one.
  auto deadline = Clock::now() + std::chrono::seconds(30);
  do {
    // Any result but -1 means the manager has already ended, so waiting longer is pointless.
    if (fWindowManager->WaitForExit(std::chrono::milliseconds(1)) != -1) return false;
    if (Tool({"xprop", "-root", "_NET_SUPPORTING_WM_CHECK"}).find("window id #") !=
        std::string::npos)
      return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  } while (Clock::now() < deadline);
  return false;
}

// The property lists windows from bottom to top, so the last element is the topmost. Without a '#'
// in the reply the list is empty.
std::vector<unsigned long> VirtualScreen::StackingOrder() {
  std::string out = Tool({"xprop", "-root", "_NET_CLIENT_LIST_STACKING"});
  std::vector<unsigned long> windows;
  size_t at = out.find('#');
  while (at != std::string::npos && (at = out.find("0x", at)) != std::string::npos) {
    size_t end = 0;
    // end counts the characters read, with the 0x prefix, so the next search starts just after
    // this id.
    windows.push_back(std::stoul(out.substr(at), &end, 16));
    at += end;
  }
  return windows;
}

bool VirtualScreen::MovePointer(int x, int y) {
  // xdotool's own --sync can wait for good when the pointer is already there.
  std::string expected = "x:" + std::to_string(x) + " y:" + std::to_string(y) + " ";
  auto deadline = Clock::now() + std::chrono::seconds(5);
  int status = 0;
  Tool({"xdotool", "mousemove", std::to_string(x), std::to_string(y)}, &status);
  if (status != 0) return false;
  do {
    // The text ends in a space so that a wanted y of 50 does not match 500.
    if (Tool({"xdotool", "getmouselocation"}).rfind(expected, 0) == 0) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  } while (Clock::now() < deadline);
  return false;
}

bool VirtualScreen::Click(int x, int y, int count, const std::string& modifier) {
  int status = 0;
  if (!MovePointer(x, y)) return false;
  if (!modifier.empty()) Tool({"xdotool", "keydown", modifier}, &status);
  Tool({"xdotool", "click", "--repeat", std::to_string(count), "--delay", "80", "1"}, &status);
  // Saved now because the keyup below overwrites status. The modifier is released even after a
  // failed click, or it would affect later input.
  bool clicked = status == 0;
  if (!modifier.empty()) Tool({"xdotool", "keyup", modifier}, &status);
  return clicked;
}

bool VirtualScreen::Drag(int x, int y, int toX, int toY) {
  int status = 0;
  if (!MovePointer(x, y)) return false;
  Tool({"xdotool", "mousedown", "1"}, &status);
  // The stop halfway gives the window motion between press and release: a drag from (10, 20) to
  // (110, 60) passes (60, 40).
  bool moved = status == 0 && MovePointer((x + toX) / 2, (y + toY) / 2) && MovePointer(toX, toY);
  // Sent even when a move failed, so that the button does not stay down for the next action.
  Tool({"xdotool", "mouseup", "1"}, &status);
  return moved && status == 0;
}

bool VirtualScreen::Focus(unsigned long window) {
  int status = 0;
  Tool({"xdotool", "windowfocus", "--sync", std::to_string(window)}, &status);
  return status == 0;
}

// All keys go to one xdotool call, in order and 30 ms apart, and reach whichever window has the
// focus; hence Focus comes first.
bool VirtualScreen::Keys(unsigned long window, const std::vector<std::string>& keys) {
  if (!Focus(window)) return false;
  std::vector<std::string> command{"xdotool", "key", "--delay", "30"};
  command.insert(command.end(), keys.begin(), keys.end());
  int status = 0;
  Tool(command, &status);
  return status == 0;
}

bool VirtualScreen::HoldKey(unsigned long window, const std::string& key,
                            std::chrono::milliseconds held) {
  if (!Focus(window)) return false;
  int status = 0;
  Tool({"xdotool", "keydown", key}, &status);
  // Kept apart because the keyup reuses status; both steps must succeed, and the key is released
  // in either case.
  bool pressed = status == 0;
  std::this_thread::sleep_for(held);
  Tool({"xdotool", "keyup", key}, &status);
  return pressed && status == 0;
}

bool VirtualScreen::Type(unsigned long window, const std::string& text) {
  if (!Focus(window)) return false;
  int status = 0;
  Tool({"xdotool", "type", "--delay", "20", text}, &status);
  return status == 0;
}

bool VirtualScreen::Screenshot(unsigned long window, const std::string& path) {
  int status = 0;
  // import is ImageMagick's capture tool, which picks the image format from the extension of path.
  Tool({"import", "-window", std::to_string(window), path}, &status);
  return status == 0;
}
