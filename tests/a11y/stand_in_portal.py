"""A stand-in for the desktop portal's file chooser, for tests: it owns
org.freedesktop.portal.Desktop on the session bus and answers SaveFile and
OpenFile as told, writing each call it gets to a log (one JSON object a line).

Usage: stand_in_portal.py LOG answer FOLDER NAME   saves the first dialog as
                                                   FOLDER/NAME, keeps the others open
       stand_in_portal.py LOG typed FILTER FOLDER NAME
                                                   saves as FOLDER/NAME with the offered
                                                   filter labelled FILTER chosen
       stand_in_portal.py LOG open PATH...         OpenFile: the user chooses the PATHs
       stand_in_portal.py LOG cancel               the user cancels
       stand_in_portal.py LOG error                SaveFile and OpenFile fail
       stand_in_portal.py LOG other                the dialog ends some other way
                                                   (Escape, its close box)
       stand_in_portal.py LOG remote               the answer names no local file
       stand_in_portal.py LOG forge VICTIM FOLDER NAME
                                                   another client on the bus sends
                                                   Responses naming VICTIM (to
                                                   everyone and to the caller, before
                                                   and after the reply), then the
                                                   portal saves as FOLDER/NAME
It prints "ready" once it owns the name.
"""

import json
import sys
import urllib.parse

import dbus
import dbus.bus
import dbus.lowlevel
import dbus.mainloop.glib
import dbus.service
from gi.repository import GLib

PORTAL = "org.freedesktop.portal.Desktop"
PATH = "/org/freedesktop/portal/desktop"
CHOOSER = "org.freedesktop.portal.FileChooser"
REQUEST = "org.freedesktop.portal.Request"


def write_log(log, record):
    with open(log, "a") as f:
        f.write(json.dumps(record) + "\n")


def chosen_uri(uri):
    return dbus.Dictionary({"uris": dbus.Array([uri], signature="s")}, signature="sv")


def chosen(folder, name):
    return chosen_uri("file://" + urllib.parse.quote(folder + "/" + name))


def offered_filters(options):
    return [[str(label), [[int(kind), str(pattern)] for kind, pattern in patterns]]
            for label, patterns in options.get("filters", [])]


def forge(path, caller, victim):
    """From a connection of its own (not the portal's), a Response on the
    request's path naming victim: one to everyone, one to the caller alone.
    Both have reached the bus before this returns."""
    other = dbus.bus.BusConnection(dbus.bus.BUS_SESSION)
    for destination in (None, caller):
        message = dbus.lowlevel.SignalMessage(path, REQUEST, "Response")
        if destination is not None:
            message.set_destination(destination)
        message.append(dbus.UInt32(0), chosen(*victim.rsplit("/", 1)), signature="ua{sv}")
        other.send_message(message)
    other.get_unique_name()
    other.call_blocking("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                        "GetId", "", ())
    other.close()
    return False


class Request(dbus.service.Object):
    def __init__(self, bus, path, log, token):
        super().__init__(bus, path)
        self.closed = False
        self.log = log
        self.token = token

    @dbus.service.signal(REQUEST, signature="ua{sv}")
    def Response(self, response, results):
        pass

    @dbus.service.method(REQUEST, in_signature="", out_signature="")
    def Close(self):
        self.closed = True
        write_log(self.log, {"call": "Close", "handle_token": self.token})


class FileChooser(dbus.service.Object):
    def __init__(self, bus, log, mode, arguments):
        super().__init__(bus, PATH)
        self.bus = bus
        self.log = log
        self.mode = mode
        self.arguments = arguments
        self.requests = []

    def refuse_when_told(self):
        if self.mode == "error":
            raise dbus.exceptions.DBusException("the dialog cannot be shown",
                                                name="org.freedesktop.DBus.Error.Failed")

    def request(self, options, sender):
        """The request a call makes: its path and object."""
        token = str(options.get("handle_token", "t%d" % len(self.requests)))
        path = "%s/request/%s/%s" % (PATH, sender[1:].replace(".", "_"), token)
        request = Request(self.bus, path, self.log, token)
        self.requests.append(request)
        return path, request

    @dbus.service.method(CHOOSER, in_signature="ssa{sv}", out_signature="o", sender_keyword="sender")
    def SaveFile(self, parent, title, options, sender=None):
        folder = bytes(options.get("current_folder", b"")).rstrip(b"\0").decode(errors="replace")
        write_log(self.log, {"call": "SaveFile", "parent": str(parent), "title": str(title),
                             "modal": bool(options.get("modal", True)),
                             "current_folder": folder,
                             "handle_token": str(options.get("handle_token", "")),
                             "filters": offered_filters(options),
                             "current_filter": str(options["current_filter"][0])
                             if "current_filter" in options else None})
        self.filters = options.get("filters", [])
        self.refuse_when_told()
        path, request = self.request(options, sender)
        if self.mode == "forge":
            forge(path, sender, self.arguments[0])
            GLib.idle_add(forge, path, sender, self.arguments[0])
        # The answer comes after the reply, as a person takes a moment.
        if self.mode not in ("answer", "forge", "typed") or len(self.requests) == 1:
            GLib.timeout_add(150, self.answer, request)
        return dbus.ObjectPath(path)

    @dbus.service.method(CHOOSER, in_signature="ssa{sv}", out_signature="o", sender_keyword="sender")
    def OpenFile(self, parent, title, options, sender=None):
        write_log(self.log, {"call": "OpenFile", "parent": str(parent), "title": str(title),
                             "multiple": bool(options.get("multiple", False)),
                             "directory": bool(options.get("directory", False)),
                             "handle_token": str(options.get("handle_token", ""))})
        self.refuse_when_told()
        path, request = self.request(options, sender)
        GLib.timeout_add(150, self.answer, request)
        return dbus.ObjectPath(path)

    def answer(self, request):
        if request.closed:
            return False
        if self.mode == "open":
            uris = ["file://" + urllib.parse.quote(p) for p in self.arguments]
            request.Response(dbus.UInt32(0), dbus.Dictionary(
                {"uris": dbus.Array(uris, signature="s")}, signature="sv"))
        elif self.mode in ("answer", "forge"):
            request.Response(dbus.UInt32(0), chosen(*self.arguments[-2:]))
        elif self.mode == "typed":
            results = chosen(*self.arguments[-2:])
            picked = [f for f in self.filters if str(f[0]) == self.arguments[0]]
            if picked:
                results["current_filter"] = dbus.Struct(picked[0], signature="sa(us)")
            request.Response(dbus.UInt32(0), results)
        elif self.mode == "remote":
            request.Response(dbus.UInt32(0), chosen_uri("https://example.org/table.tsv"))
        elif self.mode == "cancel":
            request.Response(dbus.UInt32(1), dbus.Dictionary({}, signature="sv"))
        else:
            request.Response(dbus.UInt32(2), dbus.Dictionary({}, signature="sv"))
        write_log(self.log, {"event": "answered", "handle_token": request.token})
        return False


def main():
    log, mode, arguments = sys.argv[1], sys.argv[2], sys.argv[3:]
    dbus.mainloop.glib.DBusGMainLoop(set_as_default=True)
    bus = dbus.SessionBus()
    name = dbus.service.BusName(PORTAL, bus, do_not_queue=True)
    chooser = FileChooser(bus, log, mode, arguments)
    print("ready", flush=True)
    GLib.MainLoop().run()
    del name, chooser


if __name__ == "__main__":
    main()
