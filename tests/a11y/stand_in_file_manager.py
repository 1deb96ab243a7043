"""A stand-in for the desktop's file manager, for tests: it owns
org.freedesktop.FileManager1 on the session bus and writes each ShowItems
call to a log (one JSON object a line).

Usage: stand_in_file_manager.py LOG
It prints "ready" once it owns the name.
"""

import json
import sys

import dbus
import dbus.mainloop.glib
import dbus.service
from gi.repository import GLib

NAME = "org.freedesktop.FileManager1"
PATH = "/org/freedesktop/FileManager1"


class FileManager(dbus.service.Object):
    def __init__(self, bus, log):
        super().__init__(bus, PATH)
        self.log = log

    def record(self, call, uris, startup_id):
        with open(self.log, "a") as f:
            f.write(json.dumps({"call": call, "uris": [str(u) for u in uris],
                                "startup_id": str(startup_id)}) + "\n")

    @dbus.service.method(NAME, in_signature="ass", out_signature="")
    def ShowItems(self, uris, startup_id):
        self.record("ShowItems", uris, startup_id)

    @dbus.service.method(NAME, in_signature="ass", out_signature="")
    def ShowFolders(self, uris, startup_id):
        self.record("ShowFolders", uris, startup_id)


def main():
    dbus.mainloop.glib.DBusGMainLoop(set_as_default=True)
    bus = dbus.SessionBus()
    name = dbus.service.BusName(NAME, bus, do_not_queue=True)
    manager = FileManager(bus, sys.argv[1])
    print("ready", flush=True)
    GLib.MainLoop().run()
    del name, manager


if __name__ == "__main__":
    main()
