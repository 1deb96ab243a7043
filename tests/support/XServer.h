// XServer: a private virtual X server (Xvfb, no window manager unless one
// is started) for one test, and the xdotool, xwininfo, xprop and
// ImageMagick calls tests make on it.
//
// The server picks a free display number itself (-displayfd), so tests can
// run side by side; it ends with the object. Positions given to Click and
// Drag are on the screen; ClickIn and MoveTo take a window's content
// coordinates and add the window's screen position. The tools are taken
// from the system's folders first. Every call is bounded in time; a window
// that does not appear gives 0. Not thread-safe.
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/ChildProcess.h"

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
  // DISPLAY set to this server, for the processes a test starts.
  Environment ClientEnvironment() const { return {{"DISPLAY", fDisplay}}; }

  // The mapped windows called name, oldest first ("": those without a
  // name, such as tooltips): a window with a role
  // (WM_WINDOW_ROLE: the program's alerts, "invoc_alert") by its role, any
  // other by its title ("Tabulant", "Tabulant: Save"), so an alert titled
  // "Tabulant" is never taken for the main window.
  std::vector<WindowId> Windows(const std::string& name);
  // Waits until a window of that name shows; the newest such window, or 0.
  WindowId WaitForWindow(const std::string& name,
                         std::chrono::milliseconds timeout = std::chrono::seconds(20));
  // Waits until exactly count such windows are mapped; the ids then seen
  // (fewer or more when the wait ran out).
  std::vector<WindowId> WaitForWindows(const std::string& name, size_t count,
                                       std::chrono::milliseconds timeout = std::chrono::seconds(20));
  bool WaitForNoWindow(const std::string& name,
                       std::chrono::milliseconds timeout = std::chrono::seconds(20));

  WindowGeometry Geometry(WindowId window);
  // xprop's lines for one property of the window.
  std::string Property(WindowId window, const std::string& property);

  // Starts a window manager (openbox) on the screen, with the environment
  // changed by changes, and waits until it manages windows; it ends with
  // the server.
  bool StartWindowManager(const Environment& changes);
  // The managed top-level windows from bottom to top, as the window manager
  // stacks them; the client windows, not their frames.
  std::vector<WindowId> StackingOrder();

  // Moves the pointer to screen (x, y) and clicks the left button count
  // times, holding heldKey (e.g. "ctrl") when one is given.
  bool Click(int x, int y, int count = 1, const std::string& heldKey = "");
  // The same at (x, y) in the window.
  bool ClickIn(WindowId window, int x, int y, int count = 1, const std::string& heldKey = "");
  // Moves the pointer to (x, y) in the window without pressing anything.
  bool MoveTo(WindowId window, int x, int y);
  // Presses the left button at screen (x, y), moves to (toX, toY) and
  // releases it.
  bool Drag(int x, int y, int toX, int toY);
  // Gives the window the keyboard focus, then presses each key (xdotool key
  // names such as "Return" or "ctrl+a") or types the text.
  bool Keys(WindowId window, const std::vector<std::string>& keys);
  bool Type(WindowId window, const std::string& text);
  // Gives the window the keyboard focus and holds the key down for a while,
  // long enough for the keyboard's repeat to set in, then lets it go.
  bool HoldKey(WindowId window, const std::string& key, std::chrono::milliseconds held);

  // Saves a picture of the window (or, with 0, of the whole screen) as PNG.
  bool Screenshot(WindowId window, const std::string& path);
  // The brightness of the darkest pixel in a rectangle of a saved picture,
  // from 0 (black) to 1 (white); -1 when it cannot be read.
  static double DarkestIn(const std::string& picture, int x, int y, int width, int height);
  // The height of what is drawn on the ground in a rectangle of a saved
  // picture (the rows between the first and the last that differ from its
  // corner's colour); -1 when it cannot be read.
  static int InkHeight(const std::string& picture, int x, int y, int width, int height);

  // Runs a program with DISPLAY set to this server; its exit status, and its
  // standard output in *output.
  int Run(const std::vector<std::string>& argv, std::string* output = nullptr);

 private:
  bool Focus(WindowId window);
  // Moves the pointer and waits until the server reports it there.
  bool MovePointer(int x, int y);

  std::unique_ptr<ChildProcess> fServer;
  std::unique_ptr<ChildProcess> fWindowManager;  // ends before the server
  std::string fDisplay;
};
