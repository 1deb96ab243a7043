#!/usr/bin/python3
# nautilus_menu.py SECONDS PID LABEL...: in the Nautilus window of process
# PID, selects the first two files of the view with the keyboard, opens their
# context menu and walks it with the keys to LABEL (the first one), Right
# into its submenu, on to the next LABEL, and so on; Return on the last one.
#
# Nautilus's menus report no screen positions, and reading its whole
# accessible tree takes seconds on a busy machine, so every step waits for
# the events that say it is done, from the accessibility bus: two cells
# selected (the folder is shown and the keys reached it), a menu item focused
# (the menu is open), the focus moving on after each key. A step that sees
# no event within SECONDS is tried again, until the whole walk has taken
# four times SECONDS.
#
# Without a window manager nothing gives the menu the keyboard: once it is
# open it is handed the focus (the smallest window of PID), with the pointer
# out of the way so that it hovers over no item.
# Prints what it saw on standard error; exits 1 when it gets nowhere.
import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib


class Walk:
    def __init__(self, seconds, pid, labels):
        self.seconds = seconds
        self.pid = pid
        self.labels = labels
        self.focused = None  # the label of the menu item that has the focus
        self.moves = 0  # focus changes among menu items so far
        self.selected = 0  # cells selected since the last try
        self.deadline = time.monotonic() + 4 * seconds

    def on_event(self, event):
        if event.detail1 != 1:
            return
        try:
            role = event.source.getRole()
            if event.type.endswith(":selected") and role == pyatspi.ROLE_TABLE_CELL:
                self.selected += 1
            elif event.type.endswith(":focused") and role == pyatspi.ROLE_MENU_ITEM:
                self.focused = event.source.name
                self.moves += 1
        except Exception:  # an object that went away while it was read
            pass

    def wait_for(self, done, seconds=None):
        """Runs the bus's events until done() holds; False after seconds
        (the step's bound) or at the walk's deadline."""
        until = min(self.deadline, time.monotonic() + (seconds or self.seconds))
        context = GLib.MainContext.default()
        while not done():
            if time.monotonic() >= until:
                return False
            if not context.iteration(False):
                time.sleep(0.02)
        return True

    def keys(self, *keys):
        subprocess.run(["xdotool", "key"] + list(keys), check=False)

    def windows(self):
        """The shown windows of the process, largest first, as (id, box)."""
        found = []
        ids = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(self.pid)],
                             capture_output=True, text=True).stdout.split()
        for window in ids:
            shell = subprocess.run(["xdotool", "getwindowgeometry", "--shell", window],
                                   capture_output=True, text=True).stdout
            box = dict(line.split("=", 1) for line in shell.split() if "=" in line)
            if "WIDTH" in box and "HEIGHT" in box:
                found.append((window, int(box["WIDTH"]) * int(box["HEIGHT"])))
        return [window for window, _ in sorted(found, key=lambda w: -w[1])]

    def focus_window(self, window):
        subprocess.run(["xdotool", "windowfocus", "--sync", window], check=False)

    def focus_menu(self):
        """Hands the keyboard to the open menu (the smallest window)."""
        windows = self.windows()
        if len(windows) < 2:
            return False
        self.focus_window(windows[-1])
        return True

    def select_and_open(self):
        """Selects the first two files and opens their menu; True once a
        menu item has the focus and the menu has the keyboard."""
        while time.monotonic() < self.deadline:
            self.selected = 0
            windows = self.windows()
            if not windows:
                return False
            # A click into the view's empty part clears the selection; the
            # keyboard is then given to the window and the pointer put out of
            # the way, so that it hovers over no menu item.
            self.keys("Escape")
            subprocess.run(["xdotool", "mousemove", "--sync", "500", "400", "click", "1"])
            self.focus_window(windows[0])
            subprocess.run(["xdotool", "mousemove", "--sync", "1020", "760"])
            self.keys("Home", "shift+Right")
            if not self.wait_for(lambda: self.selected >= 2):
                print("no two files selected yet", file=sys.stderr)
                continue
            moves = self.moves
            self.keys("shift+F10")
            if self.wait_for(lambda: self.moves > moves) and self.focus_menu():
                return True
            print("the menu did not open", file=sys.stderr)
        return False

    def walk_to(self, label):
        """Down until label has the focus (the menu wraps around)."""
        for _ in range(40):
            if self.focused == label:
                return True
            moves = self.moves
            self.keys("Down")
            if not self.wait_for(lambda: self.moves > moves):
                if time.monotonic() >= self.deadline:
                    return False
        return self.focused == label

    def enter_submenu(self, parent):
        """Right into the submenu of the focused item parent; True once the
        focus has moved (to the submenu's first item: its way back, which
        GTK 4 labels like parent). A busy Nautilus may drop the key while
        the submenu is being built, so it is pressed again until the walk's
        deadline."""
        while time.monotonic() < self.deadline:
            moves = self.moves
            self.keys("Right")
            if self.wait_for(lambda: self.moves > moves):
                return True
            print("the submenu of %s did not open yet" % parent, file=sys.stderr)
        return False

    def run(self):
        if not self.select_and_open():
            return "the context menu did not open"
        for index, label in enumerate(self.labels):
            if index > 0 and not self.enter_submenu(self.labels[index - 1]):
                return "the submenu of %s did not open (the focus is on %r)" % (
                    self.labels[index - 1], self.focused)
            if not self.walk_to(label):
                return "no menu item %s (the focus is on %r)" % (label, self.focused)
        self.keys("Return")
        return None


def main():
    if len(sys.argv) < 4:
        print("usage: nautilus_menu.py SECONDS PID LABEL...", file=sys.stderr)
        return 2
    walk = Walk(float(sys.argv[1]), int(sys.argv[2]), sys.argv[3:])
    pyatspi.Registry.registerEventListener(walk.on_event, "object:state-changed:focused",
                                           "object:state-changed:selected")
    problem = walk.run()
    if problem:
        print(problem, file=sys.stderr)
        return 1
    return 0


sys.exit(main())
