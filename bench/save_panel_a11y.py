"""What our own save panel costs on a large folder, with and without a
screen reader on the accessibility bus.

Usage: /usr/bin/python3 bench/save_panel_a11y.py build/tabulant build/tools/tbt-attr [FILES]

Makes a home folder of FILES empty files (200000 unless given), then for
each mode (no accessibility bus; the bus, its registry and a client that
listens to every object event, as a screen reader does) runs the image under
a private Xvfb and session bus, presses Browse, and prints: the time until
the panel is shown and the program has gone idle again (its CPU time stops
growing), the resident memory then, the CPU time that 50 pointer moves over
the panel take, and the time from Escape until the panel is gone and the
program is idle again. A measurement, not a test: no figure is judged.
"""

import os
import subprocess
import sys
import threading
import time

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "a11y"))
import desktop_session as ds  # noqa: E402

IMAGE, ATTR_TOOL = sys.argv[1], sys.argv[2]
FILES = int(sys.argv[3]) if len(sys.argv) > 3 else 200000
BUS_LAUNCHER = "/usr/libexec/at-spi-bus-launcher"
REGISTRY = "/usr/libexec/at-spi2-registryd"
TICK = os.sysconf("SC_CLK_TCK")


def cpu_seconds(pid):
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / TICK


def resident_mb(pid):
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1]) / 1024
    return 0


def wait_idle(pid, quiet=0.5, timeout=120):
    """Until the process's CPU time has not grown for quiet seconds."""
    end = time.monotonic() + timeout
    last, since = cpu_seconds(pid), time.monotonic()
    while time.monotonic() < end:
        time.sleep(0.05)
        now = cpu_seconds(pid)
        if now != last:
            last, since = now, time.monotonic()
        elif time.monotonic() - since >= quiet:
            return since
    return None


def listen_to_everything(address, stop):
    """A screen reader's part: a client registered for object events."""
    os.environ["AT_SPI_BUS_ADDRESS"] = address
    import pyatspi
    from gi.repository import GLib

    def heard(event):
        pass
    pyatspi.Registry.registerEventListener(heard, "object:", "window:", "focus:")
    context = GLib.MainContext.default()
    while not stop.is_set():
        context.iteration(False)
        time.sleep(0.01)


def measure(with_bus):
    desktop = ds.Desktop(IMAGE, ATTR_TOOL)
    stop = threading.Event()
    try:
        for i in range(FILES):
            open(os.path.join(desktop.home, "file-%06d.txt" % i), "w").close()
        song = desktop.make_file("a.txt", "a")
        if with_bus:
            desktop.start([BUS_LAUNCHER, "--launch-immediately"])
            if not ds.wait_until(lambda: ds.bus_name_owned("org.a11y.Bus")):
                raise RuntimeError("the accessibility bus did not start")
            address = ds.accessibility_bus_address()
            desktop.start([REGISTRY])
            ds.wait_until(lambda: ds.bus_name_owned("org.a11y.atspi.Registry", address))
            listener = threading.Thread(target=listen_to_everything, args=(address, stop),
                                        daemon=True)
            listener.start()
        else:
            desktop.env["NO_AT_BRIDGE"] = "1"
        if desktop.launch(song) != 0:
            raise RuntimeError(desktop.output())
        window = desktop.wait_for_window("Tabulant")
        pid = desktop.instances()[0]
        wait_idle(pid)
        before = resident_mb(pid)
        start = time.monotonic()
        desktop.click(window, 395, 430)  # Browse
        panel = desktop.wait_for_window("Tabulant: Save", timeout=120)
        shown = time.monotonic() - start
        idle = wait_idle(pid) - start
        opened = resident_mb(pid)
        cpu = cpu_seconds(pid)
        for i in range(50):
            desktop.xdotool("mousemove", str(300 + i * 4), "300")
        wait_idle(pid)
        moves = cpu_seconds(pid) - cpu
        start = time.monotonic()
        desktop.keys(panel, "Escape")
        ds.wait_until(lambda: not desktop.windows("Tabulant: Save"), timeout=120)
        closed = wait_idle(pid) - start
        return shown, idle, before, opened, moves, closed
    finally:
        stop.set()
        desktop.close()


def run():
    print("%d files in the folder" % FILES)
    print("%-22s %8s %8s %9s %9s %9s %8s" % ("mode", "shown s", "open s", "RSS0 MB", "RSS MB",
                                             "moves s", "close s"))
    for name, with_bus in (("no accessibility bus", False), ("screen reader", True)):
        shown, idle, before, opened, moves, closed = measure(with_bus)
        print("%-22s %8.2f %8.2f %9.1f %9.1f %9.2f %8.2f" % (name, shown, idle, before, opened,
                                                            moves, closed))


if __name__ == "__main__":
    if os.environ.get(ds.PRIVATE_BUS_MARK) != "1":
        config = "/tmp/tbt-bench-bus.conf"
        with open(config, "w") as f:
            f.write(ds.CLOSED_SESSION_BUS)
        env = dict(os.environ, **{ds.PRIVATE_BUS_MARK: "1"})
        os.execvpe("dbus-run-session", ["dbus-run-session", "--config-file=" + config, "--",
                                        sys.executable] + sys.argv, env)
    run()
