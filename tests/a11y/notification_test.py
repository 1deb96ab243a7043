"""The real image on a private session bus, told by a stand-in notification
server what the desktop would show: started with no X display at all (a
Wayland session without XWayland), and after Go! has written the table,
with a stand-in file manager that the notice's action asks to show it.

Usage: notification_test.py IMAGE ATTR_TOOL [unittest test names]
"""

import json
import os
import pty
import subprocess
import sys
import unittest

sys.dont_write_bytecode = True  # nothing written into the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import desktop_session as ds  # noqa: E402

IMAGE, ATTR_TOOL = sys.argv[1], sys.argv[2]
del sys.argv[1:3]
STAND_IN = os.path.join(os.path.dirname(os.path.abspath(__file__)),
                        "stand_in_notifications.py")
FILE_MANAGER = os.path.join(os.path.dirname(os.path.abspath(__file__)),
                            "stand_in_file_manager.py")
NOTIFICATIONS = "org.freedesktop.Notifications"
GO = (210, 500)  # the Go! button, at the middle of its frame in the content


def read_log(path):
    try:
        with open(path) as f:
            return [json.loads(line) for line in f]
    except OSError:
        return []


class WithoutDisplayTest(unittest.TestCase):
    def setUp(self):
        self.desktop = ds.Desktop(IMAGE, ATTR_TOOL)
        self.addCleanup(self.desktop.close)
        self.song = self.desktop.make_file("a.txt", "a")
        self.log = os.path.join(self.desktop.root, "notifications.log")
        # No X display: neither DISPLAY nor a Wayland display to fall back on.
        self.env = {k: v for k, v in self.desktop.env.items()
                    if k not in ("DISPLAY", "WAYLAND_DISPLAY")}

    def start_server(self):
        server = self.desktop.start(["/usr/bin/python3", STAND_IN, self.log],
                                    stdout=subprocess.PIPE, text=True)
        self.assertEqual(server.stdout.readline().strip(), "ready")

    def notifications(self):
        return read_log(self.log)

    def launch_without_terminal(self):
        status = self.desktop.launch(self.song, env=self.env)
        self.assertTrue(self.desktop.wait_for_no_instance(), "the program did not end")
        return status

    def test_started_by_a_file_manager_it_says_so_on_the_desktop(self):
        self.start_server()
        self.assertEqual(self.launch_without_terminal(), 1, self.desktop.output())
        sent = ds.wait_until(self.notifications)
        self.assertTrue(sent, "no notification was sent")
        self.assertEqual(len(sent), 1, sent)
        self.assertEqual(sent[0]["application"], "Tabulant")
        self.assertEqual(sent[0]["summary"], "Tabulant needs an X11 display")
        self.assertIn("X11 display (XWayland)", sent[0]["body"])

    def test_without_a_notification_server_it_still_ends(self):
        self.assertEqual(self.launch_without_terminal(), 1, self.desktop.output())

    def test_in_a_terminal_it_says_so_there_alone(self):
        self.start_server()
        leader, follower = pty.openpty()
        self.addCleanup(os.close, leader)
        status = subprocess.run([IMAGE, self.song], env=self.env, stdin=follower,
                                stdout=follower, stderr=follower, timeout=30).returncode
        os.close(follower)
        self.assertTrue(self.desktop.wait_for_no_instance(), "the program did not end")
        said = b""
        try:
            while True:
                chunk = os.read(leader, 4096)
                if not chunk:
                    break
                said += chunk
        except OSError:  # the terminal's other end is closed: all is read
            pass
        self.assertEqual(status, 1)
        self.assertIn(b"cannot open display", said)
        self.assertEqual(self.notifications(), [])


class TableWrittenTest(unittest.TestCase):
    def setUp(self):
        self.desktop = ds.Desktop(IMAGE, ATTR_TOOL)
        self.addCleanup(self.desktop.close)
        self.files = [self.desktop.make_file(name, name) for name in ("a.txt", "b.txt")]
        self.log = os.path.join(self.desktop.root, "notifications.log")
        self.shown = os.path.join(self.desktop.root, "file_manager.log")
        # The window's output file, whose name has a space a URI encodes.
        self.outfile = os.path.join(self.desktop.home, "Desktop", "Tbt Outfile")

    def start(self, script, log):
        process = self.desktop.start(["/usr/bin/python3", script, log], stdout=subprocess.PIPE,
                                     text=True)
        self.assertEqual(process.stdout.readline().strip(), "ready")

    def export(self):
        self.assertEqual(self.desktop.launch(*self.files), 0, self.desktop.output())
        window = self.desktop.wait_for_window("Tabulant")
        self.assertTrue(window, self.desktop.output())
        self.desktop.click(window, *GO)
        self.assertTrue(self.desktop.wait_for_no_instance(), "the program did not end after Go!")
        self.assertEqual(ds.read_file(self.outfile).decode().splitlines()[1:],
                         ["a.txt", "b.txt"])

    def export_with_notice(self):
        self.start(STAND_IN, self.log)
        self.start(FILE_MANAGER, self.shown)
        self.export()
        sent = ds.wait_until(lambda: read_log(self.log))
        self.assertTrue(sent, "no notification was sent")
        return sent

    def follower_bus_name(self, bus, pid):
        daemon = bus.get_object("org.freedesktop.DBus", "/org/freedesktop/DBus")
        for name in daemon.ListNames(dbus_interface="org.freedesktop.DBus"):
            if name.startswith(":") and daemon.GetConnectionUnixProcessID(
                    name, dbus_interface="org.freedesktop.DBus") == pid:
                return str(name)
        return None

    def test_the_notice_says_where_and_its_action_shows_the_file(self):
        import dbus
        sent = self.export_with_notice()
        self.assertEqual([(n["application"], n["summary"], n["actions"]) for n in sent],
                         [("Tabulant", "Table written: %s, 2 rows" % self.outfile,
                           ["show", "Show in Folder"])])
        # The follower keeps nothing of the program: no descriptor but its
        # own bus connection, no folder.
        followers = self.desktop.followers()
        self.assertEqual(len(followers), 1, followers)
        fds = {int(fd): os.readlink("/proc/%d/fd/%s" % (followers[0], fd))
               for fd in os.listdir("/proc/%d/fd" % followers[0])}
        self.assertEqual([fds[fd] for fd in (0, 1, 2)], ["/dev/null"] * 3, fds)
        self.assertEqual([link for fd, link in fds.items() if fd > 2
                          and not link.startswith(("socket:", "anon_inode:"))], [], fds)
        self.assertEqual(os.readlink("/proc/%d/cwd" % followers[0]), "/")
        self.assertEqual(read_log(self.shown), [])

        # An action reported by another than the server is dropped: the
        # follower, having taken it before the ping, still answers.
        bus = dbus.SessionBus()
        follower = self.follower_bus_name(bus, followers[0])
        self.assertIsNotNone(follower)
        forged = dbus.lowlevel.SignalMessage("/org/freedesktop/Notifications", NOTIFICATIONS,
                                             "ActionInvoked")
        forged.append(dbus.UInt32(sent[0]["id"]), "show", signature="us")
        forged.set_destination(follower)
        bus.send_message(forged)
        bus.call_blocking(follower, "/", "org.freedesktop.DBus.Peer", "Ping", "", [])
        self.assertEqual(read_log(self.shown), [])

        server = bus.get_object(NOTIFICATIONS, "/org/freedesktop/Notifications")
        server.Invoke(dbus.UInt32(sent[0]["id"]), "show",
                      dbus_interface="org.tabulant.Testing.Notifications")
        shown = ds.wait_until(lambda: read_log(self.shown))
        uri = "file://" + self.outfile.replace(" ", "%20")
        self.assertEqual(shown, [{"call": "ShowItems", "uris": [uri], "startup_id": ""}])
        self.assertIsNotNone(ds.wait_until(lambda: not self.desktop.followers()),
                             "the follower did not end")

    def test_a_notice_closed_unanswered_ends_its_follower(self):
        import dbus
        sent = self.export_with_notice()
        bus = dbus.SessionBus()
        server = bus.get_object(NOTIFICATIONS, "/org/freedesktop/Notifications")
        server.Invoke(dbus.UInt32(sent[0]["id"]), "another",
                      dbus_interface="org.tabulant.Testing.Notifications")
        self.assertIsNotNone(ds.wait_until(lambda: not self.desktop.followers()),
                             "the follower did not end")
        self.assertEqual(read_log(self.shown), [])

    def test_without_a_notification_server_the_export_ends_as_ever(self):
        self.start(FILE_MANAGER, self.shown)
        self.export()
        self.assertIsNotNone(ds.wait_until(lambda: not self.desktop.followers()),
                             "the follower did not end")
        self.assertEqual(read_log(self.shown), [])


if __name__ == "__main__":
    ds.run_under_private_bus()
