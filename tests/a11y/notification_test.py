"""Started with no X display at all (a Wayland session without XWayland):
the real image on a private session bus, told by a stand-in notification
server what the desktop would show.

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
        try:
            with open(self.log) as f:
                return [json.loads(line) for line in f]
        except OSError:
            return []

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


if __name__ == "__main__":
    ds.run_under_private_bus()
