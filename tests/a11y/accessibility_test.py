"""Tabulant as a screen reader sees it: the accessibility tree read and
driven over AT-SPI (pyatspi), with the accessibility bus and its registry
on a private session bus, the real image on a virtual X server.

Usage: accessibility_test.py IMAGE ATTR_TOOL [unittest test names]
"""

import fcntl
import importlib.util
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import threading
import unittest

sys.dont_write_bytecode = True  # nothing written into the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import desktop_session as ds  # noqa: E402

IMAGE, ATTR_TOOL = sys.argv[1], sys.argv[2]
del sys.argv[1:3]

BUS_LAUNCHER = "/usr/libexec/at-spi-bus-launcher"
REGISTRY = "/usr/libexec/at-spi2-registryd"
STAND_IN = os.path.join(os.path.dirname(os.path.abspath(__file__)), "stand_in_portal.py")
STAND_IN_BUS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "stand_in_a11y_bus.py")

# What a walk of the window finds, in tree order: role and name.
WINDOW_CONTROLS = [
    ("panel", "Step 1: Choose the attributes you want to be listed in the file"),
    ("label", "Attributes to be listed:"),
    ("label", "Deactivated attributes:"),
    ("list", "Deactivated attributes:"),
    ("list", "Attributes to be listed:"),
    ("push button", "<< Enable"),
    ("push button", "Disable >>"),
    ("push button", "Toggle"),
    ("panel", "Step 2: Choose the output details"),
    ("panel", "Output Format:"),
    ("entry", "Separating character(s):"),
    ("label", "(leave empty to use TAB)"),
    ("label", "(leave empty to use SPACE)"),
    ("entry", "Empty fields' character(s):"),
    ("radio button", "CSV format"),
    ("radio button", "HTML table"),
    ("check box", "List filenames?"),
    ("entry", "Specify Outfile:"),
    ("push button", "Browse"),
    ("panel", "Step 3: Begin!"),
    ("push button", "Go!"),
    ("push button", "About ..."),
    ("push button", "Help ..."),
]


class AccessibilityCase(unittest.TestCase):
    """The accessibility bus and registry, then the program on two files."""

    def before_launch(self):
        pass

    # What the program is started on, and the window that shows first.
    first_window = "Tabulant"

    def launch_arguments(self):
        return self.songs

    def setUp(self):
        ds.need_tools(BUS_LAUNCHER, REGISTRY)
        if importlib.util.find_spec("pyatspi") is None:
            self.skipTest("python3-pyatspi is not installed")
        self.desktop = ds.Desktop(IMAGE, ATTR_TOOL)
        self.addCleanup(self.desktop.close)
        # The accessibility bus the registry and the program meet on, and
        # the registry on it, both started here so that nothing depends on
        # bus activation.
        os.environ["DISPLAY"] = self.desktop.display
        self.desktop.start([BUS_LAUNCHER, "--launch-immediately"])
        self.assertTrue(ds.wait_until(lambda: ds.bus_name_owned("org.a11y.Bus")),
                        "the accessibility bus did not start")
        address = ds.accessibility_bus_address()
        self.assertTrue(address, "the accessibility bus has no address")
        self.desktop.start([REGISTRY])
        self.assertTrue(ds.wait_until(
            lambda: ds.bus_name_owned("org.a11y.atspi.Registry", address)),
            "the registry did not start")
        # Only now: the client library finds the accessibility bus as it loads.
        import pyatspi
        self.pyatspi = pyatspi
        self.registry = pyatspi.Registry
        self.songs = [
            self.desktop.make_file("a.txt", "a", typed=[("Title", "CSTR", "Harbour"),
                                                        ("Year", "LONG", "1998")]),
            self.desktop.make_file("b.txt", "b", typed=[("Title", "CSTR", "Lights")],
                                   plain=[("user.xdg.comment", "second")]),
        ]
        self.before_launch()
        self.assertEqual(self.desktop.launch(*self.launch_arguments()), 0, self.desktop.output())
        self.assertTrue(self.desktop.wait_for_window(self.first_window), self.desktop.output())
        self.app = ds.wait_until(self.find_application, timeout=20)
        self.assertIsNotNone(self.app, "the program never showed on the accessibility bus")

    def find_application(self):
        desktop = self.registry.getDesktop(0)
        for index in range(desktop.childCount):
            app = desktop.getChildAtIndex(index)
            if app is not None and app.name == "tabulant":
                return app
        return None

    # Walking the tree, as a screen reader does: a node that manages its
    # descendants is asked for the ones wanted, not walked.
    def walk(self, node):
        yield node
        if node.getState().contains(self.pyatspi.STATE_MANAGES_DESCENDANTS):
            return
        for index in range(node.childCount):
            child = node.getChildAtIndex(index)
            if child is not None:
                yield from self.walk(child)

    @staticmethod
    def accessible_id(node):
        return node.get_accessible_id() or ""

    def find(self, role, name, under=None):
        """The node of that role called name: one with an accessible id (the
        program's alerts, "invoc_alert") by its id, any other by its name."""
        for node in self.walk(under or self.app):
            if node.getRoleName() != role:
                continue
            if (self.accessible_id(node) or node.name) == name:
                return node
        return None

    def wait_for(self, role, name, under=None, timeout=20):
        found = ds.wait_until(lambda: self.find(role, name, under), timeout)
        self.assertIsNotNone(found, "no %s named %r" % (role, name))
        return found

    def states(self, node):
        return {self.pyatspi.stateToString(s) for s in node.getState().getStates()}

    def items(self, list_name):
        found = self.find("list", list_name)
        return [found.getChildAtIndex(i).name for i in range(found.childCount)]

    def run_action(self, node, name):
        action = node.queryAction()
        names = [action.getName(i) for i in range(action.nActions)]
        self.assertIn(name, names, "%s %r has no action %s" % (node.getRoleName(), node.name, name))
        self.assertTrue(action.doAction(names.index(name)))

    def window(self):
        return self.wait_for("frame", "Tabulant")

    def type_outfile(self):
        """Types an output path into its field and takes it, as Enter does;
        the path."""
        out = os.path.join(self.desktop.root, "export.txt")
        field = self.find("entry", "Specify Outfile:")
        field.queryEditableText().setTextContents(out)
        self.run_action(field, "activate")
        text = field.queryText()
        self.assertIsNotNone(ds.wait_until(lambda: text.getText(0, -1) == out))
        return out



class ScreenReaderTest(AccessibilityCase):
    def test_walk_finds_every_control_by_role_and_name(self):
        window = self.window()
        found = [(node.getRoleName(), node.name) for node in self.walk(window)
                 if node.getRoleName() not in ("frame", "filler", "scroll bar", "list item")]
        self.assertEqual(found, WINDOW_CONTROLS)
        self.assertEqual(self.items("Attributes to be listed:"),
                         ["Title", "Year", "user.xdg.comment"])
        self.assertEqual(self.items("Deactivated attributes:"), [])
        # Each list is labelled by the text above it.
        label = self.find("label", "Attributes to be listed:")
        relations = label.getRelationSet()
        targets = [r.getTarget(0).getRoleName() for r in relations
                   if r.getRelationType() == self.pyatspi.RELATION_LABEL_FOR]
        self.assertEqual(targets, ["list"])
        # Where things are on the screen: the window's content at (100, 40)
        # without a window manager, the views at their frames, the rows one
        # under the other.
        def extents(node):
            box = node.queryComponent().getExtents(self.pyatspi.DESKTOP_COORDS)
            return (box.x, box.y, box.width, box.height)
        self.assertEqual(extents(window), (100, 40, 450, 560))
        self.assertEqual(extents(self.find("push button", "Go!")), (265, 530, 100, 20))
        rows = self.find("list", "Attributes to be listed:")
        first, second = (extents(rows.getChildAtIndex(i)) for i in (0, 1))
        self.assertEqual(first[:3], (110, 85, 130))
        self.assertGreater(first[3], 0)
        self.assertEqual(second, (110, 85 + first[3], 130, first[3]))
        # A field's text reads whole, as one line and one run of one look.
        outfile = self.find("entry", "Specify Outfile:").queryText()
        path = "/boot/home/Desktop/Tbt Outfile"
        self.assertEqual(outfile.getText(0, -1), path)
        self.assertEqual(outfile.caretOffset, len(path))
        self.assertEqual(outfile.getTextAtOffset(len(path), self.pyatspi.TEXT_BOUNDARY_LINE_START),
                         (path, 0, len(path)))
        self.assertEqual(outfile.getAttributeRun(0, False)[1:], [0, len(path)])

    def test_states_show_the_checked_options_and_the_focused_button(self):
        self.window()
        self.assertIn("checked", self.states(self.find("radio button", "CSV format")))
        self.assertNotIn("checked", self.states(self.find("radio button", "HTML table")))
        self.assertIn("checked", self.states(self.find("check box", "List filenames?")))
        go = self.find("push button", "Go!")
        self.assertTrue({"focused", "focusable", "enabled"} <= self.states(go))
        focused = [node.name for node in self.walk(self.app) if "focused" in self.states(node)]
        self.assertEqual(focused, ["Go!"])
        # The separator fields are off in the HTML format.
        self.run_action(self.find("radio button", "HTML table"), "press")
        separator = self.find("entry", "Separating character(s):")
        self.assertIsNotNone(ds.wait_until(lambda: "enabled" not in self.states(separator)))
        self.assertIn("checked", self.states(self.find("radio button", "HTML table")))
        self.assertNotIn("checked", self.states(self.find("radio button", "CSV format")))

    def test_actions_disable_an_attribute_and_export(self):
        self.window()
        year = self.find("list item", "Year")
        self.run_action(year, "select")
        self.assertIsNotNone(ds.wait_until(lambda: "selected" in self.states(year)))
        self.run_action(self.find("push button", "Disable >>"), "press")
        self.assertIsNotNone(ds.wait_until(
            lambda: self.items("Deactivated attributes:") == ["Year"]))
        self.assertEqual(self.items("Attributes to be listed:"), ["Title", "user.xdg.comment"])
        # The output path typed through the text field and taken as Enter takes it.
        out = self.type_outfile()
        self.run_action(self.find("push button", "Go!"), "press")
        self.assertTrue(self.desktop.wait_for_no_instance(), "the program did not end after Go!")
        self.assertEqual(ds.read_file(out),
                         b"File\tTitle\tuser.xdg.comment\na.txt\tHarbour\t \nb.txt\tLights\tsecond")

    def test_alert_is_found_by_role_with_its_text_and_buttons(self):
        self.window()
        self.run_action(self.find("list item", "Title"), "activate")
        alert = self.wait_for("alert", "invoc_alert")
        # Read to people by the program's title, found by scripts by its id.
        self.assertEqual((alert.name, self.accessible_id(alert)), ("Tabulant", "invoc_alert"))
        self.assertEqual(alert.description, "Item was invoked")
        children = [(c.getRoleName(), c.name) for c in self.walk(alert)][1:]
        self.assertEqual(children, [("label", "Item was invoked"), ("push button", "Ok")])
        ok = self.find("push button", "Ok", under=alert)
        self.assertIn("focused", self.states(ok))
        self.run_action(ok, "press")
        self.assertIsNotNone(ds.wait_until(lambda: self.find("alert", "invoc_alert") is None))
        self.assertTrue(self.desktop.windows("Tabulant"))
        self.assertFalse(self.desktop.windows("invoc_alert"))

    def test_our_save_panel_and_its_question_are_read_and_driven(self):
        # No portal on this bus: Browse opens our own panel.
        self.window()
        existing = os.path.join(self.desktop.home, "exists.tsv")
        ds.write_file(existing, "old")
        os.mkdir(os.path.join(self.desktop.home, "folder"))
        self.run_action(self.find("push button", "Browse"), "press")
        panel = self.wait_for("dialog", "Tabulant: Save")
        found = [(n.getRoleName(), n.name) for n in self.walk(panel)
                 if n.getRoleName() not in ("dialog", "label", "list item")]
        self.assertEqual(found, [("entry", "Folder:"), ("list", ""), ("entry", "Save as:"),
                                 ("push button", "Cancel"), ("push button", "Save")])
        folder = self.find("entry", "Folder:", under=panel)
        self.assertEqual(folder.queryText().getText(0, -1), self.desktop.home)
        lines = self.find("list", "", under=panel)
        self.assertEqual([lines.getChildAtIndex(i).name for i in range(lines.childCount)],
                         ["../", "Desktop/", "folder/", "exists.tsv"])
        self.assertIn("focused", self.states(self.find("entry", "Save as:", under=panel)))
        # A folder's line opened enters it, "../" leads back.
        self.run_action(lines.getChildAtIndex(2), "activate")
        inside = os.path.join(self.desktop.home, "folder")
        self.assertIsNotNone(ds.wait_until(lambda: folder.queryText().getText(0, -1) == inside))
        self.assertIsNotNone(ds.wait_until(lambda: lines.childCount == 1))
        self.run_action(lines.getChildAtIndex(0), "activate")
        self.assertIsNotNone(ds.wait_until(lambda: lines.childCount == 4))
        # A line picked takes its name; an existing file asks first.
        self.run_action(lines.getChildAtIndex(3), "select")
        name = self.find("entry", "Save as:", under=panel)
        self.assertIsNotNone(ds.wait_until(
            lambda: name.queryText().getText(0, -1) == "exists.tsv"))
        self.run_action(self.find("push button", "Save", under=panel), "press")
        question = self.wait_for("alert", "Tabulant: Replace")
        self.assertEqual([(c.getRoleName(), c.name) for c in self.walk(question)][2:],
                         [("push button", "Cancel"), ("push button", "Replace")])
        self.run_action(self.find("push button", "Replace", under=question), "press")
        self.assertIsNotNone(ds.wait_until(
            lambda: self.find("dialog", "Tabulant: Save") is None
            and self.find("alert", "Tabulant: Replace") is None))
        field = self.find("entry", "Specify Outfile:").queryText()
        self.assertIsNotNone(ds.wait_until(lambda: field.getText(0, -1) == existing))

    def test_a_long_folder_s_lines_are_made_when_asked_for(self):
        # The list says it manages its lines, so a screen reader asks for
        # the ones it reads instead of walking them all.
        self.window()
        lines = 20000
        for i in range(lines):
            open(os.path.join(self.desktop.home, "file-%05d.txt" % i), "w").close()
        self.run_action(self.find("push button", "Browse"), "press")
        panel = self.wait_for("dialog", "Tabulant: Save")
        listed = self.find("list", "", under=panel)
        self.assertIsNotNone(ds.wait_until(lambda: listed.childCount == lines + 2))  # "../", Desktop/
        self.assertIn("manages descendants", self.states(listed))
        far = listed.getChildAtIndex(12347)
        self.assertEqual((far.getRoleName(), far.name), ("list item", "file-12345.txt"))
        self.assertEqual(far.getIndexInParent(), 12347)
        self.run_action(far, "select")
        name = self.find("entry", "Save as:", under=panel).queryText()
        self.assertIsNotNone(ds.wait_until(lambda: name.getText(0, -1) == "file-12345.txt"))
        self.assertIsNotNone(ds.wait_until(lambda: "selected" in self.states(far)))
        selection = listed.querySelection()
        self.assertEqual(selection.nSelectedChildren, 1)
        self.assertEqual(selection.getSelectedChild(0).name, "file-12345.txt")

    def test_focus_moves_selections_and_texts_are_announced(self):
        from gi.repository import GLib
        self.window()
        heard = []

        def listener(event):
            if event.type.startswith("object:state-changed:focused") and event.detail1 == 1:
                heard.append(("focus", event.source.name))
            elif event.type.startswith("object:selection-changed"):
                heard.append(("selection", event.source.name))
            elif event.type.startswith("object:text-changed:insert"):
                heard.append(("text", event.source.name, event.any_data))

        kinds = ("object:state-changed:focused", "object:selection-changed",
                 "object:text-changed:insert")
        self.registry.registerEventListener(listener, *kinds)
        self.addCleanup(self.registry.deregisterEventListener, listener, *kinds)

        def hear(expected):
            context = GLib.MainContext.default()

            def probe():
                while context.iteration(False):
                    pass
                return expected in heard
            self.assertIsNotNone(ds.wait_until(probe), "never heard %r, only %r" % (expected, heard))

        browse = self.find("push button", "Browse")
        browse.queryComponent().grabFocus()
        hear(("focus", "Browse"))
        self.assertNotIn("focused", self.states(self.find("push button", "Go!")))
        # Tab from the keyboard moves the focus on, and that is heard too.
        self.desktop.keys(self.desktop.windows("Tabulant")[0], "Tab")
        hear(("focus", "Go!"))
        self.run_action(self.find("list item", "Title"), "select")
        hear(("selection", "Attributes to be listed:"))
        # In a list with the keyboard, the item the arrow keys move to takes
        # the focus with the selection.
        self.find("list", "Attributes to be listed:").queryComponent().grabFocus()
        hear(("focus", "Attributes to be listed:"))
        self.desktop.keys(self.desktop.windows("Tabulant")[0], "Down")
        hear(("focus", "Year"))
        self.assertEqual([n.name for n in self.walk(self.app) if "focused" in self.states(n)],
                         ["Attributes to be listed:", "Year"])
        # A changed text is heard with what it now says.
        field = self.find("entry", "Specify Outfile:")
        field.queryEditableText().setTextContents("/tmp/elsewhere.txt")
        hear(("text", "Specify Outfile:", "/tmp/elsewhere.txt"))

    def test_desktop_dialog_belongs_to_the_window_browse_was_pressed_in(self):
        # A second window, shown last and given the keyboard; Browse is
        # pressed in the first one, through its action.
        log = os.path.join(self.desktop.root, "portal.log")
        portal = self.desktop.start(["/usr/bin/python3", STAND_IN, log, "cancel"],
                                    stdout=subprocess.PIPE, text=True)
        self.assertEqual(portal.stdout.readline().strip(), "ready")
        first = self.desktop.windows("Tabulant")
        self.assertEqual(self.desktop.launch(self.songs[0]), 0, self.desktop.output())
        both = ds.wait_until(lambda: len(self.desktop.windows("Tabulant")) == 2
                             and self.desktop.windows("Tabulant"))
        self.assertTrue(both, "no second window opened")
        second = [w for w in both if w not in first]
        self.desktop.xdotool("windowfocus", "--sync", str(second[0]))
        def frames():
            return [n for n in self.walk(self.app) if n.getRoleName() == "frame"]
        shown = ds.wait_until(lambda: len(frames()) == 2 and frames())
        self.assertTrue(shown, "the second window is not on the accessibility bus")
        self.run_action(self.find("push button", "Browse", under=shown[0]), "press")

        def calls():
            try:
                with open(log) as f:
                    return [r for r in map(json.loads, f) if r.get("call") == "SaveFile"]
            except OSError:
                return []
        asked = ds.wait_until(calls)
        self.assertIsNotNone(asked, "the portal was not asked")
        self.assertEqual(asked[0]["parent"], "x11:%x" % first[0])

    # While an alert is up, what a screen reader does in the other windows
    # is dropped, as the user's clicks and keys there are: nothing of it is
    # done then, nor later.
    def test_actions_on_other_windows_are_dropped_while_an_alert_is_open(self):
        self.window()
        out = self.type_outfile()
        field = self.find("entry", "Specify Outfile:")
        self.run_action(self.find("push button", "About ..."), "press")
        about = self.wait_for("alert", "About")
        self.assertEqual(about.name, "About Tabulant")
        title, year = self.find("list item", "Title"), self.find("list item", "Year")
        self.run_action(self.find("push button", "Go!"), "press")
        self.run_action(title, "select")
        field.queryEditableText().setTextContents("/tmp/elsewhere.txt")
        self.run_action(field, "activate")
        self.run_action(self.find("push button", "Great", under=about), "press")
        self.assertIsNotNone(ds.wait_until(lambda: self.find("alert", "About") is None))
        # What the window takes after the alert comes after anything it
        # could have held back.
        self.run_action(year, "select")
        self.assertIsNotNone(ds.wait_until(lambda: "selected" in self.states(year)),
                             "the window took nothing after the alert (it ran Go!?)")
        self.assertNotIn("selected", self.states(title))
        self.assertEqual(field.queryText().getText(0, -1), out)
        self.assertIsNone(ds.read_file(out))
        self.assertTrue(self.desktop.instances())
        self.run_action(self.find("push button", "Go!"), "press")
        self.assertTrue(self.desktop.wait_for_no_instance(), "the program did not end after Go!")
        self.assertEqual(ds.read_file(out), b"File\tTitle\tYear\tuser.xdg.comment\n"
                         b"a.txt\tHarbour\t1998\t \nb.txt\tLights\t \tsecond")

    def test_our_save_panel_takes_no_action_while_an_alert_is_open(self):
        self.window()
        self.run_action(self.find("push button", "Browse"), "press")
        panel = self.wait_for("dialog", "Tabulant: Save")
        self.run_action(self.find("push button", "About ..."), "press")
        about = self.wait_for("alert", "About")
        # Actions run in the order they were asked for: the panel's Cancel
        # before the alert's answer.
        self.run_action(self.find("push button", "Cancel", under=panel), "press")
        self.run_action(self.find("push button", "Great", under=about), "press")
        self.assertIsNotNone(ds.wait_until(lambda: self.find("alert", "About") is None))
        self.assertTrue(self.desktop.windows("Tabulant: Save"), "the panel took Cancel")
        self.run_action(self.find("push button", "Cancel", under=panel), "press")
        self.assertIsNotNone(ds.wait_until(lambda: not self.desktop.windows("Tabulant: Save")))


class ReadingWindowTest(AccessibilityCase):
    """A selection that takes seconds to read: many files, read with what
    they hold."""

    first_window = "reading"
    file_count = 100000

    def before_launch(self):
        self.folder = os.path.join(self.memory_folder(), "many")
        os.mkdir(self.folder)
        for i in range(self.file_count):
            path = os.path.join(self.folder, "f%06d.txt" % i)
            ds.write_file(path, "line %d\n" % i)
            os.setxattr(path, "user.Test:Number", b"%d" % i)

    def memory_folder(self):
        """A folder in memory when /dev/shm keeps user xattrs, else one on
        the desktop's disk. On a busy disk, making and removing a hundred
        thousand files takes minutes; in memory, seconds."""
        try:
            base = tempfile.mkdtemp(prefix="tbt-reading-", dir="/dev/shm")
        except OSError:
            return self.desktop.root
        self.addCleanup(shutil.rmtree, base, ignore_errors=True)
        try:
            os.setxattr(base, "user.Test:Probe", b"1")
        except OSError:
            return self.desktop.root
        return base

    def launch_arguments(self):
        return ["--contents", self.folder]

    def test_shows_how_far_it_is_and_cancel_ends_the_run_with_nothing_written(self):
        window = self.desktop.wait_for_window("reading")
        names = subprocess.run(["xprop", "-id", str(window), "-notype", "WM_NAME"],
                               env=self.desktop.env, timeout=15, capture_output=True,
                               text=True).stdout
        self.assertEqual(names.strip(), 'WM_NAME = "Tabulant"')
        self.assertFalse(self.desktop.windows("Tabulant"), "the main window showed while reading")
        # Read to people by the program's title, found by scripts by its id.
        reading = self.wait_for("frame", "reading")
        self.assertEqual(reading.name, "Tabulant")
        bar = next((n for n in self.walk(reading) if n.getRoleName() == "progress bar"), None)
        self.assertIsNotNone(bar, "the reading window has no progress bar")
        pattern = r"Reading the attributes of [0-9]+ of %d files" % self.file_count
        self.assertIsNotNone(ds.wait_until(lambda: re.fullmatch(pattern, bar.name)), bar.name)
        self.assertRegex(bar.description, r"[0-9]+%")
        # Cancel, clicked where it shows.
        cancel = self.find("push button", "Cancel", under=reading)
        box = cancel.queryComponent().getExtents(self.pyatspi.DESKTOP_COORDS)
        self.desktop.xdotool("mousemove", "--sync", str(box.x + box.width // 2),
                             str(box.y + box.height // 2), "click", "1")
        self.assertTrue(self.desktop.wait_for_no_instance(), "the program still runs after Cancel")
        self.assertFalse(self.desktop.windows("Tabulant"), "a main window showed after Cancel")
        self.assertEqual(os.listdir(os.path.join(self.desktop.home, "Desktop")), [],
                         "Cancel wrote a table")


class NotUtf8Test(AccessibilityCase):
    """Names and texts that are not UTF-8: an attribute, a file in the
    panel's folder and the question that names it."""

    def before_launch(self):
        os.setxattr(self.songs[0], b"user.caf\xe9", b"x")
        ds.write_file(os.path.join(os.fsencode(self.desktop.home), b"caf\xe9.tsv"), "old")

    def test_texts_are_read_with_replacement_characters_and_the_program_lives(self):
        self.window()
        self.assertEqual(self.items("Attributes to be listed:"),
                         ["Title", "Year", "user.caf\ufffd", "user.xdg.comment"])
        self.run_action(self.find("push button", "Browse"), "press")
        panel = self.wait_for("dialog", "Tabulant: Save")
        lines = self.find("list", "", under=panel)
        names = [lines.getChildAtIndex(i).name for i in range(lines.childCount)]
        self.assertEqual(names, ["../", "Desktop/", "caf\ufffd.tsv"])
        # The line taken puts the bytes into the field; the question that
        # names the file reads with the same replacement.
        self.run_action(lines.getChildAtIndex(2), "select")
        name = self.find("entry", "Save as:", under=panel).queryText()
        self.assertIsNotNone(ds.wait_until(lambda: name.getText(0, -1) == "caf\ufffd.tsv"))
        self.run_action(self.find("push button", "Save", under=panel), "press")
        question = self.wait_for("alert", "Tabulant: Replace")
        self.assertIn('"caf\ufffd.tsv" already exists', question.description)
        self.run_action(self.find("push button", "Replace", under=question), "press")
        field = self.find("entry", "Specify Outfile:").queryText()
        expected = os.path.join(self.desktop.home, "caf\ufffd.tsv")
        self.assertIsNotNone(ds.wait_until(lambda: field.getText(0, -1) == expected))
        self.assertTrue(self.desktop.instances(), "the program ended")


class HelpOpenerTest(AccessibilityCase):
    """Help ... with a stand-in desktop opener (xdg-open) on PATH."""

    OPENER = None  # the stand-in's text, set by each test before the launch

    def before_launch(self):
        self.bin = os.path.join(self.desktop.root, "bin")
        os.makedirs(self.bin)
        self.record = os.path.join(self.desktop.root, "opener.txt")
        self.desktop.env["PATH"] = self.bin + os.pathsep + self.desktop.env.get("PATH", "")

    def use_opener(self, text):
        path = os.path.join(self.bin, "xdg-open")
        ds.write_file(path, text)
        os.chmod(path, 0o755)

    def test_the_opener_keeps_no_descriptor_of_the_program(self):
        self.use_opener("#!/usr/bin/python3 -S\nimport os\n"
                        "lines = []\n"
                        "for fd in sorted(os.listdir('/proc/self/fd'), key=int):\n"
                        "    try:\n"
                        "        lines.append(fd + ' ' + os.readlink('/proc/self/fd/' + fd))\n"
                        "    except OSError:\n"
                        "        pass\n"
                        "with open(%r, 'w') as out:\n"
                        "    out.write('\\n'.join(lines))\n"
                        "os.rename(%r, %r)\n" % (self.record + ".part", self.record + ".part",
                                                  self.record))
        self.window()
        self.run_action(self.find("push button", "Help ..."), "press")
        self.assertIsNotNone(ds.wait_until(lambda: os.path.exists(self.record)),
                             "the opener was not run")
        lines = ds.read_file(self.record).decode().splitlines()
        self.assertEqual([line.split()[0] for line in lines], ["0", "1", "2"], lines)

    def test_an_opener_that_fails_is_told_in_an_alert_of_the_window(self):
        self.use_opener("#!/bin/sh\nexit 3\n")
        self.window()
        self.run_action(self.find("push button", "Help ..."), "press")
        alert = self.wait_for("alert", "open_fail_alert")
        self.assertRegex(alert.description,
                         r'^".*/Tabulant\.html" could not be opened: xdg-open ended with '
                         r'status 3: no program to open it was found\.$')
        self.assertEqual([(c.getRoleName(), c.name) for c in self.walk(alert)][2:],
                         [("push button", "OK")])
        self.run_action(self.find("push button", "OK", under=alert), "press")
        self.assertIsNotNone(ds.wait_until(lambda: self.find("alert", "open_fail_alert") is None))
        self.assertTrue(self.desktop.windows("Tabulant"))


class SlowBusTest(unittest.TestCase):
    """An accessibility bus whose launcher holds its answer: a private bus
    with the real registry on it, found through a stand-in for the launcher
    on the session bus that answers only when the test says so."""

    def setUp(self):
        ds.need_tools(REGISTRY, "dbus-daemon")
        if importlib.util.find_spec("pyatspi") is None:
            self.skipTest("python3-pyatspi is not installed")
        self.desktop = ds.Desktop(IMAGE, ATTR_TOOL)
        self.addCleanup(self.desktop.close)
        config = os.path.join(self.desktop.root, "a11y-bus.conf")
        ds.write_file(config, ds.CLOSED_SESSION_BUS)
        bus = self.desktop.start(["dbus-daemon", "--nofork", "--print-address=1",
                                  "--config-file=" + config], stdout=subprocess.PIPE, text=True)
        self.address = bus.stdout.readline().strip()
        self.assertTrue(self.address, "the accessibility bus did not start")
        self.desktop.start([REGISTRY], env=dict(self.desktop.env, AT_SPI_BUS_ADDRESS=self.address))
        self.assertTrue(ds.wait_until(
            lambda: ds.bus_name_owned("org.a11y.atspi.Registry", self.address)),
            "the registry did not start")
        self.launcher = self.desktop.start(["/usr/bin/python3", STAND_IN_BUS, self.address],
                                           stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                           text=True)
        self.assertEqual(self.launcher.stdout.readline().strip(), "ready")
        self.song = self.desktop.make_file("a.txt", "a", typed=[("Title", "CSTR", "Harbour")])
        self.assertEqual(self.desktop.launch(self.song), 0, self.desktop.output())
        self.assertEqual(self.launcher.stdout.readline().strip(), "asked")

    def test_the_window_shows_at_once_and_joins_when_the_bus_answers(self):
        self.assertTrue(self.desktop.wait_for_window("Tabulant"),
                        "no window while the accessibility bus has not answered")
        self.launcher.stdin.write("answer\n")
        self.launcher.stdin.flush()
        os.environ["AT_SPI_BUS_ADDRESS"] = self.address
        import pyatspi

        def window():
            desktop = pyatspi.Registry.getDesktop(0)
            for index in range(desktop.childCount):
                app = desktop.getChildAtIndex(index)
                if app is not None and app.name == "tabulant" and app.childCount > 0:
                    frame = app.getChildAtIndex(0)
                    return frame is not None and frame.name == "Tabulant"
            return False
        self.assertTrue(ds.wait_until(window), "the program never joined the accessibility bus")

    def test_a_bus_that_never_answers_holds_up_nothing(self):
        window = self.desktop.wait_for_window("Tabulant")
        self.assertTrue(window, "no window while the accessibility bus has not answered")
        out = os.path.join(self.desktop.root, "export.txt")
        self.desktop.xdotool("windowfocus", "--sync", str(window))
        # The output field typed into and taken with Enter; then Go!.
        self.desktop.click(window, 250, 430)
        self.desktop.xdotool("key", "End", "shift+Home")
        self.desktop.xdotool("type", out)
        self.desktop.xdotool("key", "Return")
        self.desktop.click(window, 215, 500)
        self.assertTrue(self.desktop.wait_for_no_instance(), "the program did not end after Go!")
        self.assertEqual(ds.read_file(out), b"File\tTitle\na.txt\tHarbour")


ORCA = "orca"


class OrcaTest(AccessibilityCase):
    """What the Orca screen reader says, from its debug log (no speech
    service is needed: Orca logs every line it would speak)."""

    # Orca allows one of itself per user on the whole machine: started with
    # --replace it kills the others (a user's own screen reader among them),
    # without it it refuses to start. So this test takes its turn with the
    # Orca tests of other checkouts (a machine-wide lock, not inherited by
    # the programs it starts) and leaves any other Orca alone.
    LOCK = "/tmp/tabulant-orca-test.lock"

    def before_launch(self):
        ds.need_tools(ORCA, "pgrep")
        lock = open(self.LOCK, "a")
        self.addCleanup(lock.close)
        # Let go only once this desktop, its Orca with it, has ended.
        self.addCleanup(self.desktop.close)
        took = ds.wait_until(lambda: self.try_lock(lock), timeout=600)
        self.assertTrue(took, "another run's Orca test held %s for ten minutes" % self.LOCK)
        others = subprocess.run(["pgrep", "-u", str(os.getuid()), "-x", ORCA],
                                stdout=subprocess.PIPE, check=False).stdout.split()
        if others:
            self.skipTest("an Orca of this user runs already (%s); it is left alone" %
                          b" ".join(others).decode())
        # Orca writes its log line by line only to a terminal: it gets one.
        master, terminal = os.openpty()
        self.addCleanup(os.close, terminal)
        self.log = []
        self.log_lock = threading.Lock()

        def read_log():
            while True:
                try:
                    chunk = os.read(master, 65536)
                except OSError:
                    break
                if not chunk:
                    break
                with self.log_lock:
                    self.log.append(chunk)
            os.close(master)
        reader = threading.Thread(target=read_log, daemon=True)
        reader.start()
        env = dict(self.desktop.env, GSETTINGS_BACKEND="memory")
        errors_path = os.path.join(self.desktop.root, "orca.err")
        with open(errors_path, "wb") as errors:
            orca = self.desktop.start([ORCA, "--debug-file=" + os.ttyname(terminal)],
                                      env=env, stderr=errors)
        # A large program: it starts in a few seconds on a quiet machine,
        # in many times that on a busy one.
        started = ds.wait_until(lambda: "Screen reader on." in self.spoken() or
                                orca.poll() is not None, timeout=60)
        self.assertTrue(started and orca.poll() is None,
                        "Orca did not start (%s); its log ends: %s\nits errors: %s" % (
                            "still starting" if orca.poll() is None else
                            "it ended with %d" % orca.returncode, self.log_tail(),
                            (ds.read_file(errors_path) or b"")[-2000:].decode(errors="replace")))
        self.heard = len(self.spoken())

    @staticmethod
    def try_lock(lock):
        try:
            fcntl.flock(lock, fcntl.LOCK_EX | fcntl.LOCK_NB)
            return True
        except BlockingIOError:
            return False

    def log_tail(self, lines=15):
        with self.log_lock:
            text = b"".join(self.log).decode(errors="replace")
        return "\n".join(text.splitlines()[-lines:])

    def spoken(self):
        with self.log_lock:
            text = b"".join(self.log).decode(errors="replace")
        mark = "SPEECH OUTPUT: '"
        return [line.split(mark, 1)[1].rsplit("'{", 1)[0] for line in text.splitlines()
                if mark in line]

    def say_after(self, key, expected):
        """Presses key in the window; Orca then says the expected lines, in
        this order (among others, such as the box it enters)."""
        self.desktop.keys(self.desktop.windows("Tabulant")[0], key)

        def heard_all():
            rest = iter(self.spoken()[self.heard:])
            return all(any(line == said for said in rest) for line in expected)
        self.assertIsNotNone(ds.wait_until(heard_all),
                             "after %s Orca said %r, not %r" % (key, self.spoken()[self.heard:],
                                                                expected))
        self.heard = len(self.spoken())

    def test_orca_reads_the_controls_the_list_and_an_alert(self):
        self.window()
        self.say_after("shift+Tab", ["Browse push button."])
        self.say_after("shift+Tab", ["Specify Outfile: entry /boot/home/Desktop/Tbt Outfile."])
        self.say_after("shift+Tab", ["List filenames? check box checked."])
        self.say_after("shift+Tab", ["HTML table.", "not selected radio button"])
        self.say_after("shift+Tab", ["CSV format.", "selected radio button"])
        self.say_after("shift+Tab", ["Empty fields' character(s): entry."])
        self.say_after("shift+Tab", ["Separating character(s): entry."])
        self.say_after("shift+Tab", ["Toggle push button."])
        self.say_after("shift+Tab", ["Disable >> push button."])
        self.say_after("shift+Tab", ["<< Enable push button."])
        self.say_after("shift+Tab", ["Attributes to be listed:", "multi-select List with 3 items."])
        self.say_after("Down", ["Title."])
        self.say_after("Down", ["Year."])
        self.say_after("Return", ["alert Tabulant.", "Item was invoked", "Ok push button."])


if __name__ == "__main__":
    ds.run_under_private_bus()
