"""A stand-in for the desktop's notification server, for tests: it owns
org.freedesktop.Notifications on the session bus and writes each message
it is sent to a log (one JSON object a line). A test plays the user
through its testing interface: Invoke(id, key) chooses a message's action,
as a click would, and closes the message.

Usage: stand_in_notifications.py LOG
It prints "ready" once it owns the name.
"""

import json
import sys

import dbus
import dbus.mainloop.glib
import dbus.service
from gi.repository import GLib

NAME = "org.freedesktop.Notifications"
PATH = "/org/freedesktop/Notifications"
TESTING = "org.tabulant.Testing.Notifications"
DISMISSED = 2


class Server(dbus.service.Object):
    def __init__(self, bus, log):
        super().__init__(bus, PATH)
        self.log = log
        self.next_id = 0

    @dbus.service.method(NAME, in_signature="susssasa{sv}i", out_signature="u")
    def Notify(self, application, replaces, icon, summary, body, actions, hints, timeout):
        self.next_id += 1
        with open(self.log, "a") as f:
            f.write(json.dumps({"application": str(application), "summary": str(summary),
                                "body": str(body), "actions": [str(a) for a in actions],
                                "id": self.next_id}) + "\n")
        return dbus.UInt32(self.next_id)

    @dbus.service.signal(NAME, signature="us")
    def ActionInvoked(self, id, key):
        pass

    @dbus.service.signal(NAME, signature="uu")
    def NotificationClosed(self, id, reason):
        pass

    @dbus.service.method(TESTING, in_signature="us", out_signature="")
    def Invoke(self, id, key):
        self.ActionInvoked(id, key)
        self.NotificationClosed(id, DISMISSED)

    @dbus.service.method(NAME, in_signature="", out_signature="as")
    def GetCapabilities(self):
        return dbus.Array(["body", "actions"], signature="s")

    @dbus.service.method(NAME, in_signature="", out_signature="ssss")
    def GetServerInformation(self):
        return ("stand-in", "tests", "1", "1.2")


def main():
    dbus.mainloop.glib.DBusGMainLoop(set_as_default=True)
    bus = dbus.SessionBus()
    name = dbus.service.BusName(NAME, bus, do_not_queue=True)
    server = Server(bus, sys.argv[1])
    print("ready", flush=True)
    GLib.MainLoop().run()
    del name, server


if __name__ == "__main__":
    main()
