// e2e-close-window WINDOW: asks an X window to close, as a window manager
// does when the user clicks its close box: a WM_PROTOCOLS client message
// carrying WM_DELETE_WINDOW. The window must have said that it takes that
// message (WM_PROTOCOLS); a manager would otherwise kill its client.
//
// Exit status: 0 when the message was sent, 1 when the window does not take
// it or the display cannot be opened, 2 for a usage error.
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>

namespace {

bool TakesDeleteWindow(Display* display, Window window, Atom deleteWindow) {
  Atom* protocols = nullptr;
  int count = 0;
  if (XGetWMProtocols(display, window, &protocols, &count) == 0) return false;
  bool takes = false;
  for (int i = 0; i < count; i++) {
    if (protocols[i] == deleteWindow) takes = true;
  }
  XFree(protocols);
  return takes;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: e2e-close-window WINDOW\n");
    return 2;
  }
  char* end = nullptr;
  Window window = std::strtoul(argv[1], &end, 0);
  if (*end != '\0' || window == 0) {
    std::fprintf(stderr, "e2e-close-window: not a window id: %s\n", argv[1]);
    return 2;
  }
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "e2e-close-window: cannot open display\n");
    return 1;
  }
  Atom protocols = XInternAtom(display, "WM_PROTOCOLS", False);
  Atom deleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
  if (!TakesDeleteWindow(display, window, deleteWindow)) {
    std::fprintf(stderr, "e2e-close-window: window %lu does not take WM_DELETE_WINDOW\n", window);
    XCloseDisplay(display);
    return 1;
  }
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = protocols;
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(deleteWindow);
  event.xclient.data.l[1] = CurrentTime;
  XSendEvent(display, window, False, NoEventMask, &event);
  XSync(display, False);
  XCloseDisplay(display);
  return 0;
}
