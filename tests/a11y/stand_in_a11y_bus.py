"""A stand-in for the accessibility bus launcher, for tests: it owns
org.a11y.Bus on the session bus and answers GetAddress with ADDRESS (a real
accessibility bus) only once told to, or never.

Usage: stand_in_a11y_bus.py ADDRESS
It prints "ready" once it owns the name and "asked" at each GetAddress; a
line "answer" on its standard input answers the calls held so far and
every later one at once.
"""

import sys

import dbus
import dbus.mainloop.glib
import dbus.service
from gi.repository import GLib

NAME = "org.a11y.Bus"


class Launcher(dbus.service.Object):
    def __init__(self, bus, address):
        super().__init__(bus, "/org/a11y/bus")
        self.address = address
        self.held = []
        self.answering = False

    @dbus.service.method(NAME, in_signature="", out_signature="s", async_callbacks=("reply", "error"))
    def GetAddress(self, reply, error):
        print("asked", flush=True)
        if self.answering:
            reply(self.address)
        else:
            self.held.append(reply)

    def answer(self):
        self.answering = True
        for reply in self.held:
            reply(self.address)
        self.held = []


def main():
    dbus.mainloop.glib.DBusGMainLoop(set_as_default=True)
    bus = dbus.SessionBus()
    launcher = Launcher(bus, sys.argv[1])
    name = dbus.service.BusName(NAME, bus)  # noqa: F841 (kept while it serves)
    loop = GLib.MainLoop()

    def told(channel, condition):
        line = channel.readline()
        if not line:
            loop.quit()
            return False
        if line.strip() == "answer":
            launcher.answer()
        return True

    GLib.io_add_watch(GLib.IOChannel.unix_new(sys.stdin.fileno()), GLib.IO_IN | GLib.IO_HUP, told)
    print("ready", flush=True)
    loop.run()


if __name__ == "__main__":
    main()
