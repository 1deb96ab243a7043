// VirtualScreen: a private X server (Xvfb, no window manager unless one is
// started) for one test, and the xdotool, xwininfo and xprop calls the
// display tests make on it.
//
// The server takes a free display number (-displayfd) and ends with the
// object. Every call is bounded; a window that does not appear gives 0.
#pragma once

#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tests/display/TestProcess.h"

struct WindowGeometry {
  int x = -1;
  int y = -1;
  int width = -1;
  int height = -1;
};

class VirtualScreen {
 public:
  VirtualScreen();
  ~VirtualScreen();

  bool Ready() const { return !fDisplay.empty(); }
  // ":N"
  const std::string& Display() const { return fDisplay; }
  // DISPLAY set to this screen, for the processes a test starts.
  std::map<std::string, std::string> Environment() const;

  // The ids of the windows shown now whose name is exactly name.
  std::vector<unsigned long> FindWindows(const std::string& name);
  // Waits until a window of that name shows; 0 when none did in time.
  unsigned long WaitForWindow(const std::string& name,
                              std::chrono::milliseconds timeout = std::chrono::seconds(10));
  // Waits until exactly count windows of that name are shown; their ids.
  std::vector<unsigned long> WaitForWindows(const std::string& name, size_t count,
                                            std::chrono::milliseconds timeout = std::chrono::seconds(10));
  // Waits until no window of that name is shown.
  bool WaitForNoWindow(const std::string& name,
                       std::chrono::milliseconds timeout = std::chrono::seconds(10));
  WindowGeometry Geometry(unsigned long window);
  // xprop's lines for one property of the window.
  std::string Property(unsigned long window, const std::string& property);

  // Starts a window manager (openbox) on the screen, with the environment
  // changed by env, and waits until it manages windows; it ends with the
  // screen.
  bool StartWindowManager(const std::map<std::string, std::string>& env);
  // The managed top-level windows from bottom to top, as the window manager
  // stacks them; the client windows, not their frames.
  std::vector<unsigned long> StackingOrder();

  // Moves the pointer to screen (x, y) and clicks the left button count
  // times, with the given modifier keys (e.g. "ctrl") held.
  bool Click(int x, int y, int count = 1, const std::string& modifier = "");
  // Presses the left button at (x, y), moves to (toX, toY) and releases.
  bool Drag(int x, int y, int toX, int toY);
  // Gives the window the keyboard focus, then types keys (xdotool key names).
  bool Keys(unsigned long window, const std::vector<std::string>& keys);
  // Gives the window the keyboard focus and holds the key down for a while,
  // long enough for the keyboard's repeat to set in, then lets it go.
  bool HoldKey(unsigned long window, const std::string& key, std::chrono::milliseconds held);
  bool Type(unsigned long window, const std::string& text);
  // Saves the window's picture as a PNG file.
  bool Screenshot(unsigned long window, const std::string& path);

  // Runs a tool against this screen; its standard output.
  std::string Tool(const std::vector<std::string>& argv, int* status = nullptr);

 private:
  bool Focus(unsigned long window);
  // Moves the pointer and waits until the server reports it there.
  bool MovePointer(int x, int y);

  std::unique_ptr<TestProcess> fServer;
  std::unique_ptr<TestProcess> fWindowManager;  // ends before the server
  std::string fDisplay;
};
