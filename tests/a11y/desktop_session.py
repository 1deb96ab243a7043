"""A private desktop for one test: a virtual X server, a session bus of its
own, a home and runtime folder in a temporary folder, and the real image run
in it as a user runs it.

run_under_private_bus() re-starts the calling script under dbus-run-session,
so every test has a session bus nobody else sees; a test that needs a tool
that is missing is skipped, and the script then exits with 77 and says
which. Every wait is bounded.
"""

import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest

SKIP = 77
PRIVATE_BUS_MARK = "TBT_TEST_PRIVATE_BUS"
# How the image marks the process that follows a desktop notice it posted.
FOLLOWER_MARK = b"TBT_FILE_NOTICE=1"
# The command line as the test was started, before the test takes its own
# arguments off it.
ORIGINAL_ARGV = list(sys.argv)


def skip(reason):
    print("SKIPPED: " + reason, flush=True)
    sys.exit(SKIP)


def need_tools(*tools):
    """Skips the test (unittest.SkipTest) when one of the tools is missing."""
    for tool in tools:
        if shutil.which(tool) is None and not os.access(tool, os.X_OK):
            raise unittest.SkipTest("%s is not installed" % tool)


# A session bus that starts no service of its own: whatever a test needs on
# it, the test starts, so a desktop's services installed on the machine
# never answer in its place.
CLOSED_SESSION_BUS = """<!DOCTYPE busconfig PUBLIC
 "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:tmpdir=/tmp</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
"""


def run_under_private_bus(with_bus=True):
    """Puts the calling script on a session bus of its own (or, without
    with_bus, on none at all), then runs the unittest named on the command
    line."""
    if with_bus and os.environ.get(PRIVATE_BUS_MARK) != "1":
        if shutil.which("dbus-run-session") is None:
            skip("dbus-run-session is not installed")
        config = os.path.join(tempfile.mkdtemp(prefix="tbt-bus-"), "session.conf")
        with open(config, "w") as f:
            f.write(CLOSED_SESSION_BUS)
        env = dict(os.environ, **{PRIVATE_BUS_MARK: "1", "TBT_TEST_BUS_CONFIG": config})
        os.execvpe("dbus-run-session",
                   ["dbus-run-session", "--config-file=" + config, "--", sys.executable]
                   + ORIGINAL_ARGV, env)
    if not with_bus:
        os.environ.pop("DBUS_SESSION_BUS_ADDRESS", None)
    config = os.environ.pop("TBT_TEST_BUS_CONFIG", None)
    if config:  # the bus has read it
        shutil.rmtree(os.path.dirname(config), ignore_errors=True)
    result = unittest.main(exit=False, verbosity=2, warnings="ignore").result
    if result.skipped and not result.failures and not result.errors and result.testsRun == len(
            result.skipped):
        print("SKIPPED: " + "; ".join(reason for _, reason in result.skipped), flush=True)
        sys.exit(SKIP)
    sys.exit(0 if result.wasSuccessful() else 1)


def bus_name_owned(name, address=None):
    """Whether name has an owner on the session bus (or the bus at address)."""
    from gi.repository import Gio, GLib
    try:
        if address is None:
            bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
        else:
            bus = Gio.DBusConnection.new_for_address_sync(
                address, Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT
                | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION, None, None)
        reply = bus.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus",
                              "org.freedesktop.DBus", "NameHasOwner", GLib.Variant("(s)", (name,)),
                              None, Gio.DBusCallFlags.NONE, 5000, None)
        return reply.unpack()[0]
    except GLib.Error:
        return False


def accessibility_bus_address():
    from gi.repository import Gio, GLib
    try:
        bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
        reply = bus.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress",
                              None, None, Gio.DBusCallFlags.NONE, 5000, None)
        return reply.unpack()[0]
    except GLib.Error:
        return None


PACE_SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, "support",
                           "pace.sh")


def machine_pace():
    """How many times slower than a quiet machine this one answers now, 1 to
    20 (the measure every test group shares); 1 when it cannot be run."""
    try:
        measured = subprocess.run(["bash", PACE_SCRIPT], capture_output=True, text=True,
                                  timeout=120).stdout
        return min(max(int(measured.strip()), 1), 20)
    except subprocess.TimeoutExpired:
        return 20
    except (OSError, ValueError):
        return 1


def wait_until(probe, timeout=20.0, step=0.05):
    """probe() until it gives something true; that value, or None. When
    timeout has passed, the machine's pace is measured and the wait goes on
    until timeout times that pace has passed (on a quiet machine, pace 1,
    not at all); probe() is asked once more at the end."""
    end = time.monotonic() + timeout
    paced = False
    while True:
        value = probe()
        if value:
            return value
        if time.monotonic() > end:
            if paced:
                return None
            paced = True
            end += timeout * (machine_pace() - 1)
            continue
        time.sleep(step)


class Desktop:
    """Xvfb on a free display, a temporary world, the image's launches."""

    def __init__(self, image, attr_tool):
        need_tools("Xvfb", "xdotool")
        self.image = image
        self.attr_tool = attr_tool
        self.root = tempfile.mkdtemp(prefix="tbt-desktop-")
        self.home = os.path.join(self.root, "home")
        self.runtime = os.path.join(self.root, "runtime")
        os.makedirs(os.path.join(self.home, "Desktop"))
        os.makedirs(self.runtime, mode=0o700)
        self.processes = []
        self.closed = False
        read_end, write_end = os.pipe()
        # Without auto-repeat (-r): on a busy machine the release of a key
        # xdotool taps can come late, and a repeat would be a second press.
        self.xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1024x768x24",
             "-nolisten", "tcp", "-noreset", "-r"],
            pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        number = b""
        with os.fdopen(read_end, "rb") as pipe:
            while not number.endswith(b"\n"):
                chunk = pipe.read(1)
                if not chunk:
                    break
                number += chunk
        if not number.strip():
            raise RuntimeError("Xvfb did not start")
        self.display = ":" + number.decode().strip()
        self.env = dict(os.environ, DISPLAY=self.display, HOME=self.home,
                        XDG_RUNTIME_DIR=self.runtime)
        self.out_path = os.path.join(self.root, "instance.out")

    def start(self, argv, **kwargs):
        """A helper process in this desktop, ended with it."""
        process = subprocess.Popen(argv, env=kwargs.pop("env", self.env),
                                   stdout=kwargs.pop("stdout", subprocess.DEVNULL),
                                   stderr=kwargs.pop("stderr", subprocess.DEVNULL),
                                   start_new_session=True, **kwargs)
        self.processes.append(process)
        return process

    def close(self):
        """Ends everything the desktop started; once, later calls do nothing."""
        if self.closed:
            return
        self.closed = True
        for pid in self.instances() + self.followers():
            try:
                os.kill(pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
        for process in reversed(self.processes):
            if process.poll() is None:
                try:
                    os.killpg(process.pid, signal.SIGTERM)
                except ProcessLookupError:
                    pass
                try:
                    process.wait(5)
                except subprocess.TimeoutExpired:
                    os.killpg(process.pid, signal.SIGKILL)
                    process.wait(5)
        self.xvfb.terminate()
        self.xvfb.wait(10)
        shutil.rmtree(self.root, ignore_errors=True)

    # Fixtures.
    def make_file(self, name, text="", typed=(), plain=()):
        path = os.path.join(self.root, name)
        with open(path, "w") as f:
            f.write(text)
        for attribute, kind, value in typed:
            subprocess.run([self.attr_tool, "set", path, attribute, kind, value], check=True,
                           timeout=15)
        for attribute, value in plain:
            os.setxattr(path, attribute, value.encode())
        return path

    # The image.
    def launch(self, *paths, env=None):
        """Runs the image as a file manager would; its exit status."""
        with open(self.out_path, "ab") as out:
            return subprocess.run([self.image] + list(paths), env=env or self.env, stdout=out,
                                  stderr=out, timeout=30).returncode

    def instances(self):
        """The image's processes in this desktop (found by its runtime
        folder), but for the followers of its desktop notices."""
        return self.image_processes(follower=False)

    def followers(self):
        """The image's processes that follow a desktop notice it posted."""
        return self.image_processes(follower=True)

    def image_processes(self, follower):
        mark = ("XDG_RUNTIME_DIR=" + self.runtime).encode()
        found = []
        for pid in os.listdir("/proc"):
            if not pid.isdigit():
                continue
            try:
                if os.readlink("/proc/%s/exe" % pid) != os.path.realpath(self.image):
                    continue
                with open("/proc/%s/environ" % pid, "rb") as f:
                    environment = f.read().split(b"\0")
                if mark in environment and (FOLLOWER_MARK in environment) == follower:
                    found.append(int(pid))
            except OSError:
                pass
        return found

    def wait_for_no_instance(self, timeout=20.0):
        return wait_until(lambda: not self.instances(), timeout) is not None

    def output(self):
        try:
            with open(self.out_path, errors="replace") as f:
                return f.read()
        except OSError:
            return ""

    # The X server.
    def xdotool(self, *arguments):
        result = subprocess.run(["xdotool"] + list(arguments), env=self.env, timeout=15,
                                capture_output=True, text=True)
        return result.stdout if result.returncode == 0 else None

    def windows(self, name):
        """The shown windows called name: a window of the program (WM_CLASS
        "Tabulant") with a role (WM_WINDOW_ROLE: its alerts) by its role, any
        other window by its title."""
        found = self.xdotool("search", "--onlyvisible", "--name", ".")
        windows = []
        for window in (found or "").split():
            names = subprocess.run(["xprop", "-id", window, "-notype", "WM_CLASS", "WM_WINDOW_ROLE",
                                    "WM_NAME"], env=self.env, timeout=15, capture_output=True,
                                   text=True).stdout.splitlines()
            ours = any(n.startswith("WM_CLASS = ") and n.endswith(', "Tabulant"') for n in names)
            with_role = any(n.startswith("WM_WINDOW_ROLE = ") for n in names)
            key = "WM_WINDOW_ROLE" if ours and with_role else "WM_NAME"
            if '%s = "%s"' % (key, name) in names:
                windows.append(int(window))
        return windows

    def wait_for_window(self, name, timeout=20.0):
        found = wait_until(lambda: self.windows(name), timeout)
        return found[0] if found else None

    def keys(self, window, *keys):
        """Gives the window the keyboard, then presses the keys."""
        self.xdotool("windowfocus", "--sync", str(window))
        self.xdotool("key", *keys)

    def click(self, window, x, y):
        """A left click at (x, y) of the window's content."""
        geometry = self.xdotool("getwindowgeometry", "--shell", str(window)) or ""
        values = dict(line.split("=", 1) for line in geometry.split() if "=" in line)
        left, top = int(values.get("X", 0)), int(values.get("Y", 0))
        self.xdotool("mousemove", str(left + x), str(top + y), "click", "1")


def write_file(path, text):
    with open(path, "w") as f:
        f.write(text)


def read_file(path):
    try:
        with open(path, "rb") as f:
            return f.read()
    except OSError:
        return None
