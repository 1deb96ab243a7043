// XServer: a private virtual X server (Xvfb, no window manager) for one
// test, and the xdotool, xwininfo and ImageMagick calls made on it.
//
// The server picks a free display number itself (-displayfd), so tests can
// run side by side; it is killed with the object. Positions given to Click
// are in a window's content coordinates; the window's screen position is
// looked up and added. Every call is bounded in time. Not thread-safe.
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "tests/e2e/ChildProcess.h"

using WindowId = unsigned long;

struct WindowGeometry {
  int x = -1;
  int y = -1;
  int width = -1;
  int height = -1;
};

class XServer {
 public:
  // screen: the screen's size and depth as Xvfb takes it.
  explicit XServer(const std::string& screen = "1024x768x24");
  ~XServer();
  XServer(const XServer&) = delete;
  XServer& operator=(const XServer&) = delete;

  bool Ready() const { return !fDisplay.empty(); }
  // ":N"
  const std::string& Display() const { return fDisplay; }

  // The mapped windows whose name is exactly name.
  std::vector<WindowId> Windows(const std::string& name);
  // Waits until exactly count such windows are mapped; the ids then seen
  // (fewer or more when the wait ran out).
  std::vector<WindowId> WaitForWindows(const std::string& name, size_t count,
                                       std::chrono::milliseconds timeout = std::chrono::seconds(20));
  // The one window of that name, waited for; 0 when none showed in time.
  WindowId WaitForWindow(const std::string& name);
  bool WaitForNoWindow(const std::string& name,
                       std::chrono::milliseconds timeout = std::chrono::seconds(20));

  WindowGeometry Geometry(WindowId window);

  // Moves the pointer to (x, y) in the window and clicks the left button
  // count times, holding heldKey (e.g. "ctrl") when one is given.
  bool Click(WindowId window, int x, int y, int count = 1, const std::string& heldKey = "");
  // Moves the pointer to (x, y) in the window without pressing anything.
  bool MoveTo(WindowId window, int x, int y);
  // Gives the window the keyboard focus, then presses each key (xdotool key
  // names such as "Return" or "ctrl+a") or types the text.
  bool Keys(WindowId window, const std::vector<std::string>& keys);
  bool Type(WindowId window, const std::string& text);

  // Saves a picture of the window (or, with 0, of the whole screen).
  bool Screenshot(WindowId window, const std::string& path);
  // The brightness of the darkest pixel in a rectangle of a saved picture,
  // from 0 (black) to 1 (white); -1 when it cannot be read.
  static double DarkestIn(const std::string& picture, int x, int y, int width, int height);
  // The height of what is drawn on the ground in a rectangle of a saved
  // picture (the rows between the first and the last that differ from its
  // corner's colour); -1 when it cannot be read.
  static int InkHeight(const std::string& picture, int x, int y, int width, int height);

  // Runs a program with DISPLAY set to this server; its exit status.
  int Run(const std::vector<std::string>& argv, std::string* output = nullptr);

 private:
  bool Focus(WindowId window);

  std::unique_ptr<ChildProcess> fServer;
  std::string fDisplay;
};
