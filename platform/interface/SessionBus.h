// Whether the user's session has a message bus to reach desktop services
// through (the accessibility registry, the desktop portal): the address in
// DBUS_SESSION_BUS_ADDRESS, or the bus socket in XDG_RUNTIME_DIR. Asked
// before any bus library connects, because without a bus some would start
// one of their own on the X display. Thread-safe.
#pragma once

bool HaveSessionBus();
