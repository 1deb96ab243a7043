"""Browse and the desktop's save dialog, and the desktop's file chooser asked
for the files when the application menu starts the program without any: the real image on a virtual X
server and a private session bus, answered by a stand-in of the desktop
portal's file chooser (or by none at all), and once, where it can start
here, by the real xdg-desktop-portal with its GTK dialog.

Usage: portal_test.py IMAGE ATTR_TOOL [unittest test names]
"""

import json
import os
import subprocess
import sys
import unittest

sys.dont_write_bytecode = True  # nothing written into the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import desktop_session as ds  # noqa: E402

IMAGE, ATTR_TOOL = sys.argv[1], sys.argv[2]
del sys.argv[1:3]
STAND_IN = os.path.join(os.path.dirname(os.path.abspath(__file__)), "stand_in_portal.py")

# The window's controls, at the middle of their frames in the content.
BROWSE = (390, 429)
GO = (210, 500)
OUR_PANEL = "Tabulant: Save"
OUR_CHOOSER = "Tabulant: Choose files"
# Our chooser's Cancel button, at the middle of its frame in the content.
CHOOSER_CANCEL = (297, 353)
EXPORT = b"File\tTitle\na.txt\tHarbour"


class BrowseCase(unittest.TestCase):
    """A desktop with one file to export, and what Browse is checked by."""

    def setUp(self):
        self.desktop = ds.Desktop(IMAGE, ATTR_TOOL)
        self.addCleanup(self.desktop.close)
        self.song = self.desktop.make_file("a.txt", "a", typed=[("Title", "CSTR", "Harbour")])
        self.log = os.path.join(self.desktop.root, "portal.log")
        self.default_out = os.path.join(self.desktop.home, "Desktop", "Tbt Outfile")

    def start_stand_in(self, *mode):
        portal = self.desktop.start(["/usr/bin/python3", STAND_IN, self.log] + list(mode),
                                    stdout=subprocess.PIPE, text=True)
        self.assertEqual(portal.stdout.readline().strip(), "ready")

    def open_window(self):
        self.assertEqual(self.desktop.launch(self.song), 0, self.desktop.output())
        window = self.desktop.wait_for_window("Tabulant")
        self.assertTrue(window, self.desktop.output())
        return window

    def records(self, key, value):
        try:
            with open(self.log) as f:
                return [r for r in map(json.loads, f) if r.get(key) == value]
        except OSError:
            return []

    def calls(self):
        return self.records("call", "SaveFile")

    def wait_for_calls(self, count):
        found = ds.wait_until(lambda: len(self.calls()) >= count and self.calls())
        self.assertIsNotNone(found, "the portal was not asked")
        return found

    def wait_for_answers(self, count):
        found = ds.wait_until(lambda: len(self.records("event", "answered")) >= count)
        self.assertIsNotNone(found, "the portal did not answer")

    def go_and_wait(self, window):
        self.desktop.click(window, *GO)
        self.assertTrue(self.desktop.wait_for_no_instance(), "the program did not end after Go!")

    # Where no portal answers, our own panel opens.
    def check_our_panel_opens(self, asked):
        window = self.open_window()
        self.desktop.click(window, *BROWSE)
        if asked:
            self.wait_for_calls(1)
        self.assertTrue(self.desktop.wait_for_window(OUR_PANEL), "our save panel did not open")
        # Nothing is said about the portal, nor about the missing
        # accessibility bus.
        self.assertEqual(self.desktop.output(), "")


class BrowseTest(BrowseCase):
    # The desktop's dialog answers.
    def test_save_in_the_desktop_dialog_sets_the_output_file(self):
        chosen = os.path.join(self.desktop.root, "chosen folder")
        os.mkdir(chosen)
        self.start_stand_in("answer", chosen, "my table.tsv")
        window = self.open_window()
        self.desktop.click(window, *BROWSE)
        first = self.wait_for_calls(1)[0]
        self.assertEqual(first["parent"], "x11:%x" % window)
        self.assertEqual(first["title"], "Tabulant: Save")
        self.assertFalse(first["modal"])
        self.assertEqual(first["current_folder"], self.desktop.home)
        # The second dialog starts in the folder of the first one's save: the
        # display has taken that answer (and sent it to the window) before
        # it took the second press.
        self.wait_for_answers(1)
        self.desktop.click(window, *BROWSE)
        second = self.wait_for_calls(2)[1]
        self.assertEqual(second["current_folder"], chosen)
        self.assertNotEqual(second["handle_token"], first["handle_token"])
        self.go_and_wait(window)
        self.assertEqual(ds.read_file(os.path.join(chosen, "my table.tsv")), EXPORT)
        self.assertIsNone(ds.read_file(self.default_out))
        # The dialog still open when the program ended was taken down.
        closed = ds.wait_until(lambda: self.records("call", "Close"))
        self.assertEqual([r["handle_token"] for r in closed or []], [second["handle_token"]])

    # Cancel, and Escape or the close box (a dialog that ended otherwise):
    # nothing opens, the output file stays as it was.
    def check_nothing_changes(self, mode):
        self.start_stand_in(mode)
        window = self.open_window()
        self.desktop.click(window, *BROWSE)
        self.wait_for_answers(1)
        self.assertIsNone(self.desktop.wait_for_window(OUR_PANEL, timeout=1.0))
        self.go_and_wait(window)
        self.assertEqual(ds.read_file(self.default_out), EXPORT)

    # The dialog offers the file types after "All files" (chosen at first);
    # the type chosen gives the name its ending unless it has it. The dialog
    # asked only about the name as chosen: a file of the name with its ending
    # is asked about at Go! (Cancel keeps it, Replace writes it); a new name
    # is written without a question.
    def test_chosen_file_type_gives_the_name_its_ending(self):
        offered = [["All files", [[0, "*"]]],
                   ["Tab-separated text", [[0, "*.tsv"], [0, "*.txt"]]],
                   ["Excel spreadsheet", [[0, "*.xlsx"]]],
                   ["OpenDocument spreadsheet", [[0, "*.ods"]]],
                   ["HTML table", [[0, "*.html"]]]]
        cases = [  # filter, name typed, name saved, what the file starts with
            ("Excel spreadsheet", "table", "table.xlsx", b"PK"),
            ("OpenDocument spreadsheet", "table", "table.ods", b"PK"),
            ("Tab-separated text", "table", "table.tsv", EXPORT),
            ("Tab-separated text", "table.TXT", "table.TXT", EXPORT),
            ("Excel spreadsheet", "table.xlsx", "table.xlsx", b"PK"),
            ("HTML table", "table.xlsx", "table.xlsx.html", EXPORT),
            ("All files", "table", "table", EXPORT),
            ("Excel spreadsheet", "kept", "kept.xlsx", b"PK"),
        ]
        for number, (filter_label, typed, saved, start) in enumerate(cases):
            with self.subTest(filter=filter_label, typed=typed):
                folder = os.path.join(self.desktop.root, "case%d" % number)
                os.mkdir(folder)
                if typed == "kept":
                    with open(os.path.join(folder, "kept.xlsx"), "wb") as f:
                        f.write(b"keep me")
                if os.path.exists(self.log):
                    os.remove(self.log)
                portal = self.desktop.start(["/usr/bin/python3", STAND_IN, self.log, "typed",
                                             filter_label, folder, typed],
                                            stdout=subprocess.PIPE, text=True)
                self.assertEqual(portal.stdout.readline().strip(), "ready")
                try:
                    window = self.open_window()
                    self.desktop.click(window, *BROWSE)
                    call = self.wait_for_calls(1)[0]
                    self.assertEqual(call["filters"], offered)
                    self.assertEqual(call["current_filter"], "All files")
                    self.wait_for_answers(1)
                    if typed == "kept":
                        self.cancel_the_question_at_go(window)
                        self.assertEqual(os.listdir(folder), ["kept.xlsx"])
                        self.assertEqual(ds.read_file(os.path.join(folder, "kept.xlsx")),
                                         b"keep me")
                        self.desktop.click(window, *GO)
                        question = self.desktop.wait_for_window("outfile_exists_alert")
                        self.assertTrue(question, "Go! did not ask the second time")
                        self.desktop.keys(question, "Return")
                        self.assertTrue(self.desktop.wait_for_no_instance(),
                                        "the program did not end after Replace")
                    else:
                        self.go_and_wait(window)
                finally:
                    portal.terminate()
                    portal.wait()
                self.assertEqual(os.listdir(folder), [saved])
                self.assertTrue(ds.read_file(os.path.join(folder, saved)).startswith(start))

    def cancel_the_question_at_go(self, window):
        self.desktop.click(window, *GO)
        question = self.desktop.wait_for_window("outfile_exists_alert")
        self.assertTrue(question, "Go! did not ask about the file there")
        self.desktop.keys(question, "Escape")
        self.assertIsNotNone(
            ds.wait_until(lambda: not self.desktop.windows("outfile_exists_alert")),
            "the question stayed")

    def test_cancel_in_the_desktop_dialog_changes_nothing(self):
        self.check_nothing_changes("cancel")

    def test_dialog_ended_otherwise_changes_nothing(self):
        self.check_nothing_changes("other")

    def test_failing_portal_opens_our_panel(self):
        self.start_stand_in("error")
        self.check_our_panel_opens(asked=True)

    def test_answer_that_is_no_local_file_opens_our_panel(self):
        self.start_stand_in("remote")
        self.check_our_panel_opens(asked=True)

    # Another client on the bus answers the dialog before the portal does:
    # only the portal's answer sets the output file.
    def test_answers_from_others_than_the_portal_are_dropped(self):
        victim = os.path.join(self.desktop.root, "victim.txt")
        with open(victim, "w") as f:
            f.write("keep me")
        chosen = os.path.join(self.desktop.root, "chosen.tsv")
        self.start_stand_in("forge", victim, self.desktop.root, "chosen.tsv")
        window = self.open_window()
        self.desktop.click(window, *BROWSE)
        self.wait_for_answers(1)
        self.go_and_wait(window)
        self.assertEqual(ds.read_file(chosen), EXPORT)
        self.assertEqual(ds.read_file(victim), b"keep me")

    def test_no_portal_on_the_bus_opens_our_panel(self):
        self.check_our_panel_opens(asked=False)


PORTAL = "/usr/libexec/xdg-desktop-portal"
PORTAL_GTK = "/usr/libexec/xdg-desktop-portal-gtk"


class ChooserTest(BrowseCase):
    """Started with the desktop entry's --choose-files and no file, the
    program asks the desktop's file chooser for the files."""

    def opened(self):
        return self.records("call", "OpenFile")

    def test_chosen_files_are_the_selection(self):
        other = self.desktop.make_file("b.txt", "b", typed=[("Title", "CSTR", "Dune")])
        self.start_stand_in("open", self.song, other)
        self.assertEqual(self.desktop.launch("--choose-files"), 0, self.desktop.output())
        window = self.desktop.wait_for_window("Tabulant")
        self.assertTrue(window, self.desktop.output())
        [call] = self.opened()
        self.assertEqual((call["title"], call["multiple"]), ("Tabulant: Choose files", True))
        self.go_and_wait(window)
        self.assertEqual(ds.read_file(self.default_out), EXPORT + b"\nb.txt\tDune")

    # Open With through the desktop entry: the files given are the selection.
    def test_given_files_the_marker_asks_nothing(self):
        self.start_stand_in("open", self.desktop.make_file("b.txt", "b"))
        self.assertEqual(self.desktop.launch("--choose-files", self.song), 0,
                         self.desktop.output())
        window = self.desktop.wait_for_window("Tabulant")
        self.assertTrue(window, self.desktop.output())
        self.go_and_wait(window)
        self.assertEqual(ds.read_file(self.default_out), EXPORT)
        self.assertEqual(self.opened(), [])

    def test_cancel_ends_the_run_with_nothing_shown(self):
        for mode in ("cancel", "other"):
            with self.subTest(mode=mode):
                self.start_stand_in(mode)
                self.assertEqual(self.desktop.launch("--choose-files"), 0, self.desktop.output())
                self.assertTrue(self.desktop.wait_for_no_instance(), "an instance was started")
                self.assertEqual(self.desktop.windows("Tabulant"), [])
                self.assertFalse(os.path.exists(self.default_out))
                self.desktop.close()
                self.setUp()

    # Without the marker, the alert of a run without files; nothing is
    # asked of the portal. (Where the portal cannot ask, our own chooser
    # does: OurChooserTest.)
    def test_the_alert_where_nothing_is_chosen(self):
        self.start_stand_in("open", self.song)
        self.assertEqual(self.desktop.launch(), 0, self.desktop.output())
        self.assertTrue(self.desktop.wait_for_window("noarg_alert"), self.desktop.output())
        self.assertEqual(self.opened(), [])


class OurChooserTest(BrowseCase):
    """Started with --choose-files and no file where the desktop's chooser
    cannot ask (no portal on the bus, or one that refuses), our own panel
    asks for the files, several at once, folders too."""

    WHERE_NO_PORTAL_ASKS = [("no portal on the bus", None), ("the portal refuses", "error")]

    def open_our_chooser(self, portal):
        if portal is not None:
            self.start_stand_in(portal)
        self.assertEqual(self.desktop.launch("--choose-files"), 0, self.desktop.output())
        chooser = self.desktop.wait_for_window(OUR_CHOOSER)
        self.assertTrue(chooser, "our chooser did not open: " + self.desktop.output())
        self.assertEqual(bool(self.records("call", "OpenFile")), portal is not None)
        return chooser

    def test_chosen_files_and_folder_are_the_selection(self):
        for label, portal in self.WHERE_NO_PORTAL_ASKS:
            with self.subTest(label):
                # In the home folder, where the chooser opens: "../",
                # "Desktop/", "sub/", "b.txt", "c.txt", "left out.txt".
                os.makedirs(os.path.join(self.desktop.home, "sub"))
                for name, title in (("sub/d.txt", "Dune"), ("b.txt", "Bay"), ("c.txt", "Cove"),
                                    ("left out.txt", "Nobody")):
                    self.desktop.make_file(os.path.join("home", name), "x",
                                           typed=[("Title", "CSTR", title)])
                chooser = self.open_our_chooser(portal)
                # The folder alone, then the two files after it; Enter opens.
                self.desktop.keys(chooser, "Down", "Down", "Down", "shift+Down", "shift+Down",
                                  "Return")
                window = self.desktop.wait_for_window("Tabulant")
                self.assertTrue(window, self.desktop.output())
                self.assertEqual(self.desktop.windows(OUR_CHOOSER), [])
                self.go_and_wait(window)
                # The folder's files one level deep, then the files, as a
                # selection in the file manager gives them.
                self.assertEqual(ds.read_file(self.default_out),
                                 b"File\tTitle\nd.txt\tDune\nb.txt\tBay\nc.txt\tCove")
                self.desktop.close()
                self.setUp()

    def test_cancel_ends_the_run_with_nothing_written(self):
        answers = [("Escape", lambda chooser: self.desktop.keys(chooser, "Escape")),
                   ("the Cancel button",
                    lambda chooser: self.desktop.click(chooser, *CHOOSER_CANCEL))]
        for label, portal in self.WHERE_NO_PORTAL_ASKS:
            for answer, cancel in answers:
                with self.subTest(where=label, answer=answer):
                    cancel(self.open_our_chooser(portal))
                    self.assertTrue(self.desktop.wait_for_no_instance(), "the run did not end")
                    self.assertEqual(self.desktop.windows("Tabulant"), [])
                    self.assertFalse(os.path.exists(self.default_out))
                    self.desktop.close()
                    self.setUp()


class RealPortalTest(BrowseCase):
    """The desktop's real portal with its GTK dialog, where it starts here."""

    def start_real_portal(self):
        for program in (PORTAL, PORTAL_GTK):
            if not os.access(program, os.X_OK):
                self.skipTest("%s is not installed" % program)
        # The GTK backend serves the portal in a GNOME session; settings stay
        # in memory and the dialog needs no accessibility bus.
        env = dict(self.desktop.env, XDG_CURRENT_DESKTOP="GNOME", GSETTINGS_BACKEND="memory",
                   NO_AT_BRIDGE="1", GTK_A11Y="none")
        log = open(os.path.join(self.desktop.root, "real-portal.log"), "w")
        self.addCleanup(log.close)
        for program, name in ((PORTAL_GTK, "org.freedesktop.impl.portal.desktop.gtk"),
                              (PORTAL, "org.freedesktop.portal.Desktop")):
            self.desktop.start([program, "--replace"], env=env, stdout=log, stderr=log)
            if not ds.wait_until(lambda: ds.bus_name_owned(name)):
                self.skipTest("%s did not start here (see its log)" % program)

    def test_real_gtk_dialog_saves_the_output_file(self):
        self.start_real_portal()
        window = self.open_window()
        self.desktop.click(window, *BROWSE)
        dialog = self.desktop.wait_for_window(OUR_PANEL)
        self.assertTrue(dialog, "no save dialog appeared")
        kind = subprocess.run(["xprop", "-id", str(dialog), "WM_CLASS"], env=self.desktop.env,
                              capture_output=True, text=True, timeout=15).stdout
        self.assertIn("xdg-desktop-portal-gtk", kind, "the dialog is not the desktop's")
        # The name field has the keyboard once the dialog has settled (keys
        # before that are lost, so they are typed again until it takes
        # them); the dialog opens in the home folder.
        for _ in range(10):
            self.desktop.keys(dialog, "ctrl+a")
            self.desktop.xdotool("type", "--window", str(dialog), "from the portal.tsv")
            self.desktop.keys(dialog, "Return")
            if ds.wait_until(lambda: not self.desktop.windows(OUR_PANEL), timeout=2):
                break
        self.assertFalse(self.desktop.windows(OUR_PANEL), "the dialog stayed open")
        saved = os.path.join(self.desktop.home, "from the portal.tsv")
        self.go_and_wait(window)
        self.assertEqual(ds.read_file(saved), EXPORT)


class NoSessionBusTest(BrowseCase):
    """The same without any session bus: no portal to ask, no registry."""

    def test_browse_opens_our_panel(self):
        self.assertNotIn("DBUS_SESSION_BUS_ADDRESS", self.desktop.env)
        self.check_our_panel_opens(asked=False)

    def test_choose_files_opens_our_chooser(self):
        self.assertEqual(self.desktop.launch("--choose-files"), 0, self.desktop.output())
        chooser = self.desktop.wait_for_window(OUR_CHOOSER)
        self.assertTrue(chooser, "our chooser did not open: " + self.desktop.output())
        self.desktop.keys(chooser, "Escape")
        self.assertTrue(self.desktop.wait_for_no_instance(), "the run did not end")


if __name__ == "__main__":
    ds.run_under_private_bus(with_bus=not any("NoSessionBusTest" in a for a in sys.argv[1:]))
