/*
 * Starts an Xvfb server for a test and drives its windows by running command-line tools against
 * it. The constructor learns the display number through a pipe and stores it in fDisplay, which
 * stays empty when the server gave none; Run passes it to the tools as DISPLAY. Window ids come
 * from Windows, which the waits poll, and the pointer methods add a window's position from
 * Geometry to their own coordinates. DarkestIn and InkHeight need no server: they measure a saved
 * picture file.
 */
#include "tests/e2e/XServer.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

constexpr auto kPollInterval = std::chrono::milliseconds(100);
constexpr auto kServerStartTimeout = std::chrono::seconds(20);

// xdotool takes the name as an extended regular expression.
std::string ExactNamePattern(const std::string& name) {
  // Anchors the name at both ends and escapes special characters, so a.b becomes ^a\.b$ and does
  // not match a window named axb.
  std::string pattern = "^";
  for (char c : name) {
    if (std::string_view("\\^$.|?*+()[]{}").find(c) != std::string_view::npos) pattern += '\\';
    pattern += c;
  }
  return pattern + "$";
}

// Reads the display number Xvfb writes to its -displayfd descriptor.
std::string ReadDisplayNumber(int fd) {
  std::string number;
  const auto deadline = Clock::now() + kServerStartTimeout;
  while (Clock::now() < deadline) {
    pollfd ready{fd, POLLIN, 0};
    if (poll(&ready, 1, 100) <= 0) continue;
    char c;
    // Stops at the newline after the number. When the server exits early its end of the pipe
    // closes, read returns 0 and the wait ends before the deadline.
    if (read(fd, &c, 1) != 1 || c == '\n') break;
    number += c;
  }
  return number;
}

}  // namespace

XServer::XServer(const std::string& screen) {
  int numberPipe[2];
  if (pipe(numberPipe) != 0) return;
  // Only the read end is closed on exec. Xvfb must inherit the write end under the same number,
  // since -displayfd names it.
  fcntl(numberPipe[0], F_SETFD, FD_CLOEXEC);
  fServer = std::make_unique<ChildProcess>(
      std::vector<std::string>{"Xvfb", "-displayfd", std::to_string(numberPipe[1]), "-screen",
                               "0", screen, "-nolisten", "tcp", "-noreset"},
      Environment{});
  // The parent's copy must go, or the pipe would stay open after the server's death.
  close(numberPipe[1]);
  std::string number = fServer->Started() ? ReadDisplayNumber(numberPipe[0]) : "";
  close(numberPipe[0]);
  if (!number.empty()) fDisplay = ":" + number;
}

XServer::~XServer() {
  if (fServer) fServer->Stop(std::chrono::seconds(5));
}

int XServer::Run(const std::vector<std::string>& argv, std::string* output) {
  return ChildProcess::Run(argv, Environment{{"DISPLAY", fDisplay}}, output);
}

std::vector<WindowId> XServer::Windows(const std::string& name) {
  std::string out;
  Run({"xdotool", "search", "--onlyvisible", "--name", ExactNamePattern(name)}, &out);
  std::vector<WindowId> windows;
  std::istringstream lines(out);
  std::string line;
  while (std::getline(lines, line)) {
    if (!line.empty()) windows.push_back(std::strtoul(line.c_str(), nullptr, 10));
  }
  return windows;
}

std::vector<WindowId> XServer::WaitForWindows(const std::string& name, size_t count,
                                              std::chrono::milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  std::vector<WindowId> windows = Windows(name);
  // On timeout the last list is returned whatever its size, so callers compare the count
  // themselves.
  while (windows.size() != count && Clock::now() < deadline) {
    std::this_thread::sleep_for(kPollInterval);
    windows = Windows(name);
  }
  return windows;
}

WindowId XServer::WaitForWindow(const std::string& name) {
  std::vector<WindowId> windows = WaitForWindows(name, 1);
  return windows.size() == 1 ? windows[0] : 0;
}

bool XServer::WaitForNoWindow(const std::string& name, std::chrono::milliseconds timeout) {
  return WaitForWindows(name, 0, timeout).empty();
}

WindowGeometry XServer::Geometry(WindowId window) {
  std::string out;
  WindowGeometry geometry;
  if (Run({"xwininfo", "-id", std::to_string(window)}, &out) != 0) return geometry;
  std::istringstream lines(out);
  std::string line;
  auto read = [&line](std::string_view key, int* into) {
    size_t at = line.find(key);
    // The match is case-sensitive, so the line "Border width: 0" is not taken for "Width:".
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

bool XServer::Click(WindowId window, int x, int y, int count, const std::string& heldKey) {
  WindowGeometry at = Geometry(window);
  // With the window at (100, 50), a click at (10, 5) goes to (110, 55). A window whose corner lies
  // left of or above the screen is refused.
  if (at.x < 0 || at.y < 0) return false;
  std::vector<std::string> command{"xdotool", "mousemove", std::to_string(at.x + x),
                                   std::to_string(at.y + y)};
  // One xdotool command runs the steps in order, so the key is down for the clicks and released
  // after them.
  if (!heldKey.empty()) command.insert(command.end(), {"keydown", heldKey});
  command.insert(command.end(),
                 {"click", "--repeat", std::to_string(count), "--delay", "80", "1"});
  if (!heldKey.empty()) command.insert(command.end(), {"keyup", heldKey});
  return Run(command) == 0;
}

bool XServer::MoveTo(WindowId window, int x, int y) {
  WindowGeometry at = Geometry(window);
  if (at.x < 0 || at.y < 0) return false;
  return Run({"xdotool", "mousemove", std::to_string(at.x + x), std::to_string(at.y + y)}) == 0;
}

bool XServer::Focus(WindowId window) {
  // With --sync the call waits until the window has the focus; the key commands name no window and
  // go to whichever has it.
  return Run({"xdotool", "windowfocus", "--sync", std::to_string(window)}) == 0;
}

bool XServer::Keys(WindowId window, const std::vector<std::string>& keys) {
  if (!Focus(window)) return false;
  std::vector<std::string> command{"xdotool", "key", "--delay", "30"};
  command.insert(command.end(), keys.begin(), keys.end());
  return Run(command) == 0;
}

bool XServer::Type(WindowId window, const std::string& text) {
  if (!Focus(window)) return false;
  return Run({"xdotool", "type", "--delay", "20", text}) == 0;
}

bool XServer::Screenshot(WindowId window, const std::string& path) {
  // Id 0 takes the whole screen, and WaitForWindow gives 0 when it fails.
  std::string source = window == 0 ? "root" : std::to_string(window);
  return Run({"import", "-window", source, path}) == 0;
}

double XServer::DarkestIn(const std::string& picture, int x, int y, int width, int height) {
  std::ostringstream crop;
  crop << width << "x" << height << "+" << x << "+" << y;
  std::string out;
  // The result runs from 0 for black to 1 for white, so -1 can only mean failure.
  int status = ChildProcess::Run({"convert", picture, "-crop", crop.str(), "+repage",
                                  "-colorspace", "Gray", "-format", "%[fx:minima]", "info:"},
                                 Environment{}, &out);
  if (status != 0 || out.empty()) return -1;
  return std::strtod(out.c_str(), nullptr);
}

int XServer::InkHeight(const std::string& picture, int x, int y, int width, int height) {
  std::ostringstream crop;
  crop << width << "x" << height << "+" << x << "+" << y;
  std::string out;
  // Trimming cuts away the edges that match the background within 15 percent, so %h is the height
  // of what is left: 9 for text 9 rows high in a region of 20.
  int status = ChildProcess::Run({"convert", picture, "-crop", crop.str(), "+repage", "-fuzz",
                                  "15%", "-trim", "-format", "%h", "info:"},
                                 Environment{}, &out);
  if (status != 0 || out.empty()) return -1;
  return std::atoi(out.c_str());
}
