/*
 * Drives a private Xvfb by running command-line tools and reading their text output. The
 * constructor learns the display number through a pipe and stores it as the display name, which
 * the client environment passes to the tools run against the server. Window lookups, geometry and
 * stacking parse what xdotool, xprop and xwininfo print, while input goes through xdotool, with
 * the pointer confirmed in place before a button is pressed. X changes arrive asynchronously, so
 * the waiting methods poll fresh tool output until a condition holds or time runs out. The picture
 * measurements need no server.
 */
#include "tests/support/XServer.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>
#include <string_view>
#include <thread>

#include "tests/support/WaitUntil.h"

namespace {

constexpr auto kPollInterval = std::chrono::milliseconds(100);
constexpr auto kServerStartTimeout = std::chrono::seconds(20);

// The system's own tool before any of that name earlier on PATH.
std::string SystemTool(const std::string& name) {
  // A name with a slash is already a path and is kept as given.
  if (name.find('/') != std::string::npos) return name;
  for (const char* folder : {"/usr/bin/", "/usr/local/bin/", "/bin/"}) {
    std::string path = std::string(folder) + name;
    if (access(path.c_str(), X_OK) == 0) return path;
  }
  return name;
}

// argv is taken by value, so swapping in the full tool path leaves the caller's list alone.
int RunTool(std::vector<std::string> argv, const Environment& changes, std::string* output) {
  if (argv.empty()) return -1;
  argv[0] = SystemTool(argv[0]);
  return ChildProcess::Run(argv, changes, output);
}

// Reads the display number Xvfb writes to its -displayfd descriptor.
std::string ReadDisplayNumber(int fd) {
  std::string number;
  bool done = false;
  WaitUntil(
      [&] {
        pollfd ready{fd, POLLIN, 0};
        // The poll waits at most 100 ms so the overall deadline is still checked while Xvfb is
        // silent. This is also the only pause between attempts, since WaitUntil gets an interval
        // of zero.
        if (poll(&ready, 1, 100) <= 0) return false;
        char c;
        // End of file or a read error ends the wait as a line feed does, so a server that dies
        // before writing gives an empty number without using up the timeout.
        done = read(fd, &c, 1) != 1 || c == '\n';
        if (!done) number += c;
        return done;
      },
      kServerStartTimeout, std::chrono::milliseconds(0));
  return number;
}

// Builds ImageMagick's geometry, size before offset: x 10, y 20, width 300, height 40 gives
// "300x40+10+20".
std::string Crop(int x, int y, int width, int height) {
  std::ostringstream crop;
  crop << width << "x" << height << "+" << x << "+" << y;
  return crop.str();
}

}  // namespace

XServer::XServer(const std::string& screen) {
  int numberPipe[2];
  if (pipe(numberPipe) != 0) return;
  // Only the read end is closed on exec; Xvfb has to inherit the write end, whose number it gets
  // as -displayfd.
  fcntl(numberPipe[0], F_SETFD, FD_CLOEXEC);
  fServer = std::make_unique<ChildProcess>(
      std::vector<std::string>{SystemTool("Xvfb"), "-displayfd", std::to_string(numberPipe[1]),
                               "-screen", "0", screen, "-nolisten", "tcp", "-noreset"},
      Environment{}, ChildProcess::Output::kDiscard);
  // This copy of the write end must be closed before reading, or the pipe would never report end
  // of file if Xvfb exits early.
  close(numberPipe[1]);
  std::string number = fServer->Started() ? ReadDisplayNumber(numberPipe[0]) : "";
  close(numberPipe[0]);
  // Any failure above leaves fDisplay empty, which is what Ready() tests.
  if (!number.empty()) fDisplay = ":" + number;
}

XServer::~XServer() {
  // The manager is a client of the server, so it goes first. Member destruction would come too
  // late, as the server is stopped in this body.
  fWindowManager.reset();
  if (fServer) fServer->Stop(std::chrono::seconds(5));
}

int XServer::Run(const std::vector<std::string>& argv, std::string* output) {
  return RunTool(argv, ClientEnvironment(), output);
}

std::vector<WindowId> XServer::Windows(const std::string& name) {
  std::string out;
  Run({"xdotool", "search", "--onlyvisible", "--name", ""}, &out);
  std::vector<WindowId> windows;
  std::istringstream lines(out);
  std::string line;
  const std::string quoted = "\"" + name + "\"";
  while (std::getline(lines, line)) {
    if (line.empty()) continue;
    const WindowId window = std::strtoul(line.c_str(), nullptr, 10);
    std::string names;
    Run({"xprop", "-id", std::to_string(window), "-notype", "WM_WINDOW_ROLE", "WM_NAME"}, &names);
    // "WM_WINDOW_ROLE = "invoc_alert"" or "WM_WINDOW_ROLE:  not found."
    const bool byRole = names.find("WM_WINDOW_ROLE = ") != std::string::npos;
    // The closing quote and line feed make the match exact: "Tabulant" does not match a window
    // titled "Tabulant: Save". A window with a role is compared by that role alone, whatever its
    // title.
    const std::string wanted = (byRole ? "WM_WINDOW_ROLE = " : "WM_NAME = ") + quoted + "\n";
    // "" asks for the windows without a name (tooltips).
    const bool unnamed = !byRole && names.find("WM_NAME = ") == std::string::npos;
    if (names.find(wanted) != std::string::npos || (name.empty() && unnamed)) {
      windows.push_back(window);
    }
  }
  return windows;
}

WindowId XServer::WaitForWindow(const std::string& name, std::chrono::milliseconds timeout) {
  std::vector<WindowId> windows;
  // The predicate stores each lookup, so the ids returned are those of the last poll and need no
  // second query.
  WaitUntil([&] { return !(windows = Windows(name)).empty(); }, timeout, kPollInterval);
  return windows.empty() ? 0 : windows.back();
}

std::vector<WindowId> XServer::WaitForWindows(const std::string& name, size_t count,
                                              std::chrono::milliseconds timeout) {
  std::vector<WindowId> windows;
  WaitUntil([&] { return (windows = Windows(name)).size() == count; }, timeout, kPollInterval);
  return windows;
}

bool XServer::WaitForNoWindow(const std::string& name, std::chrono::milliseconds timeout) {
  // After a timeout the last ids seen are still in the list, so an empty list means the windows
  // really went.
  return WaitForWindows(name, 0, timeout).empty();
}

WindowGeometry XServer::Geometry(WindowId window) {
  std::string out;
  WindowGeometry geometry;
  // On failure each field keeps its -1, which ClickIn and MoveTo take as a reason to give up.
  if (Run({"xwininfo", "-id", std::to_string(window)}, &out) != 0) return geometry;
  std::istringstream lines(out);
  std::string line;
  auto read = [&line](std::string_view key, int* into) {
    size_t at = line.find(key);
    // Lines without the key leave the field untouched. The search is case-sensitive, so "Width:"
    // does not pick up xwininfo's "Border width:" line.
    if (at != std::string::npos) *into = std::atoi(line.c_str() + at + key.size());
  };
  while (std::getline(lines, line)) {
    read("Absolute upper-left X:", &geometry.x);
    read("Absolute upper-left Y:", &geometry.y);
    read("Width:", &geometry.width);
    read("Height:", &geometry.height);
  }
  return geometry;
}

std::string XServer::Property(WindowId window, const std::string& property) {
  std::string out;
  Run({"xprop", "-id", std::to_string(window), property}, &out);
  return out;
}

bool XServer::StartWindowManager(const Environment& changes) {
  Environment managerEnv = ClientEnvironment();
  for (const auto& [name, value] : changes) managerEnv[name] = value;
  fWindowManager = std::make_unique<ChildProcess>(
      std::vector<std::string>{SystemTool("openbox"), "--sm-disable"}, managerEnv,
      ChildProcess::Output::kDiscard);
  if (!fWindowManager->Started()) return false;
  // A manager that runs names its check window on the root window. A busy
  // machine may take a while to start one.
  bool exited = false;
  bool managing = WaitUntil(
      [&] {
        // A manager that has exited ends the wait at once; the return value below then tells that
        // case from success.
        exited = fWindowManager->Wait(std::chrono::milliseconds(1)).has_value();
        std::string out;
        Run({"xprop", "-root", "_NET_SUPPORTING_WM_CHECK"}, &out);
        return exited || out.find("window id #") != std::string::npos;
      },
      std::chrono::seconds(30), kPollInterval);
  return managing && !exited;
}

std::vector<WindowId> XServer::StackingOrder() {
  std::string out;
  Run({"xprop", "-root", "_NET_CLIENT_LIST_STACKING"}, &out);
  std::vector<WindowId> windows;
  size_t at = out.find('#');
  // Without a '#' the property is not set and the list stays empty. For "# 0x1400003, 0x1600007"
  // the first pass consumes 9 characters, and the next search starts at the comma.
  while (at != std::string::npos && (at = out.find("0x", at)) != std::string::npos) {
    size_t end = 0;
    windows.push_back(std::stoul(out.substr(at), &end, 16));
    at += end;
  }
  return windows;
}

bool XServer::MovePointer(int x, int y) {
  // xdotool's own --sync can wait for good when the pointer is already there.
  std::string expected = "x:" + std::to_string(x) + " y:" + std::to_string(y) + " ";
  if (Run({"xdotool", "mousemove", std::to_string(x), std::to_string(y)}) != 0) return false;
  return WaitUntil(
      [&] {
        std::string out;
        Run({"xdotool", "getmouselocation"}, &out);
        // The match must start at position 0, and the trailing space in expected keeps "y:5 " from
        // matching "y:50 ".
        return out.rfind(expected, 0) == 0;
      },
      std::chrono::seconds(5), std::chrono::milliseconds(20));
}

bool XServer::Click(int x, int y, int count, const std::string& heldKey) {
  if (!MovePointer(x, y)) return false;
  if (!heldKey.empty()) Run({"xdotool", "keydown", heldKey});
  bool clicked =
      Run({"xdotool", "click", "--repeat", std::to_string(count), "--delay", "80", "1"}) == 0;
  // Released even when the click failed, so the key does not stay down for later input.
  if (!heldKey.empty()) Run({"xdotool", "keyup", heldKey});
  return clicked;
}

bool XServer::ClickIn(WindowId window, int x, int y, int count, const std::string& heldKey) {
  WindowGeometry at = Geometry(window);
  // Also refuses a window whose left or top edge is off the screen. Otherwise a window at (100,
  // 50) turns (10, 5) into (110, 55).
  if (at.x < 0 || at.y < 0) return false;
  return Click(at.x + x, at.y + y, count, heldKey);
}

bool XServer::MoveTo(WindowId window, int x, int y) {
  WindowGeometry at = Geometry(window);
  if (at.x < 0 || at.y < 0) return false;
  return MovePointer(at.x + x, at.y + y);
}

bool XServer::Drag(int x, int y, int toX, int toY) {
  if (!MovePointer(x, y)) return false;
  int pressed = Run({"xdotool", "mousedown", "1"});
  // The stop halfway gives the window under the pointer motion in more than one step: from (10,
  // 10) to (110, 50) it goes by way of (60, 30).
  bool moved = pressed == 0 && MovePointer((x + toX) / 2, (y + toY) / 2) && MovePointer(toX, toY);
  // The release comes first in the condition so that it runs even when the press or a move failed.
  return Run({"xdotool", "mouseup", "1"}) == 0 && moved;
}

bool XServer::Focus(WindowId window) {
  return Run({"xdotool", "windowfocus", "--sync", std::to_string(window)}) == 0;
}

bool XServer::Keys(WindowId window, const std::vector<std::string>& keys) {
  if (!Focus(window)) return false;
  // All keys go to one xdotool call, which presses them in order, 30 ms apart.
  std::vector<std::string> command{"xdotool", "key", "--delay", "30"};
  command.insert(command.end(), keys.begin(), keys.end());
  return Run(command) == 0;
}

bool XServer::Type(WindowId window, const std::string& text) {
  if (!Focus(window)) return false;
  return Run({"xdotool", "type", "--delay", "20", text}) == 0;
}

bool XServer::HoldKey(WindowId window, const std::string& key, std::chrono::milliseconds held) {
  if (!Focus(window)) return false;
  bool pressed = Run({"xdotool", "keydown", key}) == 0;
  std::this_thread::sleep_for(held);
  // The key is let go before the press result is considered, so it is released either way.
  return Run({"xdotool", "keyup", key}) == 0 && pressed;
}

bool XServer::Screenshot(WindowId window, const std::string& path) {
  std::string source = window == 0 ? "root" : std::to_string(window);
  return Run({"import", "-window", source, path}) == 0;
}

double XServer::DarkestIn(const std::string& picture, int x, int y, int width, int height) {
  std::string out;
  // +repage drops the offset the crop leaves behind, and the gray conversion makes the minimum a
  // single brightness.
  int status = RunTool({"convert", picture, "-crop", Crop(x, y, width, height), "+repage",
                        "-colorspace", "Gray", "-format", "%[fx:minima]", "info:"},
                       Environment{}, &out);
  if (status != 0 || out.empty()) return -1;
  return std::strtod(out.c_str(), nullptr);
}

int XServer::InkHeight(const std::string& picture, int x, int y, int width, int height) {
  std::string out;
  // Trimming removes the border rows and columns within 15% of the corner colour, and %h is the
  // height left: ink in rows 12 to 21 of the rectangle gives 10.
  int status = RunTool({"convert", picture, "-crop", Crop(x, y, width, height), "+repage",
                        "-fuzz", "15%", "-trim", "-format", "%h", "info:"},
                       Environment{}, &out);
  if (status != 0 || out.empty()) return -1;
  return std::atoi(out.c_str());
}
