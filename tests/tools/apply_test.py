#!/usr/bin/python3
"""tbt-attr apply against real files in a temporary folder: tables exported
by tbt-attr itself, edited, applied, and the files' xattrs compared as
getfattr dumps them; the question on a pseudo-terminal; --undo.

usage: apply_test.py TBT_ATTR GROUP
Exit status 77 when the group cannot run here (no mount, no other user).
"""
import json
import re
import os
import pty
import struct
import subprocess
import sys
import tempfile

TOOL = sys.argv[1]
SKIP = 77


def code(text):
    return struct.unpack(">I", text.encode())[0]


def typed_xattr(name):
    escaped = name.replace("%", "%%").replace("/", "%\\")
    return ("user.haiku." + escaped).encode("utf-8", "surrogateescape")


def typed_value(type_text, value):
    return struct.pack("=I", code(type_text)) + value


def set_typed(path, name, type_text, value):
    os.setxattr(path, typed_xattr(name), typed_value(type_text, value), follow_symlinks=False)


def unescape(text):
    """A name as getfattr writes it: octal escapes \\ooo and \\\\ undone."""
    return re.sub(rb"\\\\|\\([0-7]{3})",
                  lambda m: b"\\" if m.group(1) is None else bytes([int(m.group(1), 8)]), text)


def dump(folder):
    """Every xattr of every file below folder, as getfattr reads them:
    {relative path: {xattr name: value bytes}}."""
    run = subprocess.run(["getfattr", "-R", "-h", "-d", "-m", "-", "-e", "hex",
                          "--absolute-names", folder], capture_output=True, check=True)
    files, current = {}, None
    for line in run.stdout.split(b"\n"):
        if line.startswith(b"# file: "):
            current = os.path.relpath(unescape(line[8:]), os.fsencode(folder))
            files[current] = {}
        elif b"=" in line and current is not None:
            name, value = line.split(b"=", 1)
            files[current][unescape(name)] = bytes.fromhex(value[2:].decode())
    for path, _, names in os.walk(os.fsencode(folder)):
        for name in names:
            files.setdefault(os.path.relpath(os.path.join(path, name), os.fsencode(folder)), {})
    return files


def differences(before, after):
    """{(file, xattr): (old, new)} for every xattr that differs."""
    changed = {}
    for path in set(before) | set(after):
        old, new = before.get(path, {}), after.get(path, {})
        for name in set(old) | set(new):
            if old.get(name) != new.get(name):
                changed[(path, name)] = (old.get(name), new.get(name))
    return changed


class Folder:
    def __init__(self):
        self.temp = tempfile.TemporaryDirectory(prefix="tbt-apply-")
        self.root = self.temp.name
        self.files = os.path.join(self.root, "files")
        self.state = os.path.join(self.root, "state")
        os.mkdir(self.files)

    def path(self, name):
        return os.path.join(self.files, name)

    def make(self, name):
        open(self.path(name), "wb").close()
        return self.path(name)

    def run(self, *args, cwd=None, stdin=subprocess.DEVNULL, env=None):
        environment = dict(os.environ, XDG_STATE_HOME=self.state, **(env or {}))
        return subprocess.run([TOOL, *args], capture_output=True, cwd=cwd or self.root,
                              stdin=stdin, env=environment)

    def export(self, fmt, *extra):
        run = self.run("export", "--" + fmt, *extra, self.files)
        check(run.returncode == 0, "export failed: %r" % run.stderr)
        return run.stdout

    def write(self, name, data):
        path = os.path.join(self.root, name)
        with open(path, "wb") as out:
            out.write(data)
        return path

    def journals(self):
        folder = os.path.join(self.state, "tabulant")
        return sorted(os.listdir(folder)) if os.path.isdir(folder) else []


def check(condition, message):
    if not condition:
        sys.exit("FAIL: " + message)


def tsv_field(text, sep="\t"):
    if any(c in text for c in "\"\n\r") or sep in text:
        return '"' + text.replace('"', '""') + '"'
    return text


def tsv_table(names, rows, sep="\t"):
    """rows: [(file, [cell or None])], a missing cell as the export's space."""
    lines = [sep.join(tsv_field(n, sep) for n in ["File", *names])]
    for file, cells in rows:
        lines.append(sep.join([tsv_field(file, sep)] +
                              [" " if c is None else tsv_field(c, sep) for c in cells]))
    return "\n".join(lines).encode("utf-8", "surrogateescape")


# Hostile names and values, as the export has to carry them.
HOSTILE_FILE = "tab\tand\nline \"quoted\" caf\udce9"
HOSTILE_NAME = "Note\twith \"quotes\",\nand caf\udce9"
HOSTILE_VALUE = "a\tb\nc \"q\" ;; caf\udce9 \udcff"


def hostile_folder():
    folder = Folder()
    for name in ["plain.txt", HOSTILE_FILE]:
        path = folder.make(name)
        set_typed(path, "Audio:Year", "LONG", struct.pack("=i", 1998))
        set_typed(path, "Title", "CSTR", b"Old title\0")
        set_typed(path, HOSTILE_NAME, "CSTR",
                  HOSTILE_VALUE.encode("utf-8", "surrogateescape") + b"\0")
        set_typed(path, "Rating", "UBYT", b"\x03")
        # Longer than a separated table shows: an unedited cell must not cut it.
        set_typed(path, "Long", "CSTR", "é".encode() * 200 + b"\0")
        os.setxattr(path, b"user.xdg.comment", b"plain, \"comment\"\n")
        os.setxattr(path, b"user.blob", b"\0\x01\xff")
    return folder


def edit_separated(text, fmt, sep):
    """The exported table with the plain file's year and title edited."""
    text = text.decode("utf-8", "surrogateescape")
    end = "\r\n" if fmt == "csv" else "\n"
    new_title = "New \"title\"\tx"
    lines = text.split(end)
    for i, line in enumerate(lines):
        if line.startswith("plain.txt" + sep):
            lines[i] = line.replace("1998", "2001", 1).replace("Old title", tsv_field(new_title, sep), 1)
    return end.join(lines).encode("utf-8", "surrogateescape"), new_title


def group_round_trip():
    """Each format: an unedited export applies as no change at all; an edited
    one changes exactly the edited cells, hostile names and values kept."""
    for fmt, extra, sep in [("tsv", [], "\t"), ("csv", [], ","), ("tsv", ["--sep", ";;"], ";;"),
                            ("json", [], None)]:
        folder = hostile_folder()
        before = dump(folder.files)
        exported = folder.export(fmt, *extra)
        table = folder.write("table." + fmt, exported)
        run = folder.run("apply", "--yes", table, cwd=folder.files)
        check(run.returncode == 0, "%s %s: unedited apply: %r" % (fmt, extra, run.stderr))
        check(dump(folder.files) == before, "%s %s: an unedited table changed files" % (fmt, extra))
        check(b"changed 0 values in 0 files; 0 failed" in run.stdout, run.stdout.decode())
        if fmt == "json":
            objects = json.loads(exported.decode("utf-8", "surrogateescape"))
            for obj in objects:
                if obj["file"] == "plain.txt":
                    attributes = obj["attributes"]
                    attributes["Audio:Year"] = 2001
                    attributes["Title"] = new_title = "New \"title\"\tx"
                    attributes[HOSTILE_NAME] = "ed\udce9"
            edited = json.dumps(objects).encode()
            expected_hostile = b"ed\xe9\0"
        else:
            edited, new_title = edit_separated(exported, fmt, sep)
            expected_hostile = None
        table = folder.write("edited." + fmt, edited)
        run = folder.run("apply", "--yes", table, cwd=folder.files)
        check(run.returncode == 0, "%s %s: edited apply: %r" % (fmt, extra, run.stderr))
        want = {(b"plain.txt", typed_xattr("Audio:Year")):
                (typed_value("LONG", struct.pack("=i", 1998)),
                 typed_value("LONG", struct.pack("=i", 2001))),
                (b"plain.txt", typed_xattr("Title")):
                (typed_value("CSTR", b"Old title\0"),
                 typed_value("CSTR", new_title.encode() + b"\0"))}
        if expected_hostile:
            want[(b"plain.txt", typed_xattr(HOSTILE_NAME))] = (
                typed_value("CSTR", HOSTILE_VALUE.encode("utf-8", "surrogateescape") + b"\0"),
                typed_value("CSTR", expected_hostile))
        got = differences(before, dump(folder.files))
        check(got == want, "%s %s: changed %r, wanted %r" % (fmt, extra, got, want))


def edit_xlsx(path, edits):
    """edits: {(file, column name): value}, made with openpyxl as a user would."""
    import openpyxl
    book = openpyxl.load_workbook(path)
    sheet = book["Table 1"]
    heading = [cell.value for cell in sheet[1]]
    for row in sheet.iter_rows(min_row=2):
        for (file, name), value in edits.items():
            if row[0].value == file:
                row[heading.index(name)].value = value
    book.save(path)


def edit_ods(path, edits):
    """edits: {(file, old text in that file's row): new text}, in content.xml."""
    import zipfile
    with zipfile.ZipFile(path) as package:
        parts = [(info, package.read(info)) for info in package.infolist()]
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as package:
        for info, data in parts:
            if info.filename == "content.xml":
                text = data.decode()
                rows = text.split("<table:table-row")
                for i, row in enumerate(rows):
                    for (file, old), new in edits.items():
                        if "<text:p>%s</text:p>" % file in row:
                            check(old in row, "no %r in the row of %s" % (old, file))
                            rows[i] = row = row.replace(old, new, 1)
                data = "<table:table-row".join(rows).encode()
            package.writestr(info, data)


def sheet_folder():
    """The hostile folder, and values the sheets type: dates (one with an
    offset the sheet drops), a length, a boolean, fractions, a big integer."""
    folder = hostile_folder()
    path = folder.path("plain.txt")
    set_typed(path, "Taken", "CSTR", b"2024-05-18T05:42:10.50+02:00\0")
    set_typed(path, "Day", "CSTR", b"2024-05-18\0")
    set_typed(path, "Length", "CSTR", b"3:25\0")
    set_typed(path, "Lines", "CSTR", b"one\r\ntwo\0")
    set_typed(path, "Seen", "BOOL", b"\x02")
    set_typed(path, "Gain", "DBLE", struct.pack("=d", 0.1))
    set_typed(path, "Size", "LLNG", struct.pack("=q", 2 ** 60 + 1))
    set_typed(path, "Track", "SHRT", struct.pack("=h", -7))
    return folder


def group_sheets():
    """.xlsx and .ods as the export writes them: unedited, nothing changes
    (the file and the name whose bytes are not UTF-8 are told, exit 1);
    edited with openpyxl or in content.xml, exactly the edited cells change."""
    year, title = typed_xattr("Audio:Year"), typed_xattr("Title")
    new_year = typed_value("LONG", struct.pack("=i", 2001))
    for fmt, edit, edits in [
            ("xlsx", edit_xlsx, {("plain.txt", "Audio:Year"): 2001,
                                 ("plain.txt", "Title"): "New title"}),
            ("ods", edit_ods, {("plain.txt", 'office:value="1998"'): 'office:value="2001"',
                               ("plain.txt", "Old title"): "New title"})]:
        folder = sheet_folder()
        before = dump(folder.files)
        table = os.path.join(folder.root, "table." + fmt)
        run = folder.run("export", "--" + fmt, "-o", table, folder.files)
        check(run.returncode == 0, "%s export: %r" % (fmt, run.stderr))
        run = folder.run("apply", "--yes", table, cwd=folder.files)
        check(run.returncode == 1, "%s unedited: status %d %r" % (fmt, run.returncode, run.stderr))
        check(dump(folder.files) == before, "%s: an unedited sheet changed files: %r" %
              (fmt, differences(before, dump(folder.files))))
        check(b"changed 0 values in 0 files; 2 failed" in run.stdout, run.stdout.decode())
        check(b"the sheet replaced bytes of this name" in run.stderr, run.stderr.decode())
        edit(table, edits)
        run = folder.run("apply", "--yes", table, cwd=folder.files)
        check(run.returncode == 1, "%s edited: status %d %r" % (fmt, run.returncode, run.stderr))
        want = {(b"plain.txt", year): (before[b"plain.txt"][year], new_year),
                (b"plain.txt", title): (before[b"plain.txt"][title],
                                        typed_value("CSTR", b"New title\0"))}
        got = differences(before, dump(folder.files))
        check(got == want, "%s: changed %r, wanted %r" % (fmt, got, want))


def group_sheets_split():
    """A book of several sheets: Table 1 and Table 2 are read, each with its
    own heading; another sheet is left out."""
    import openpyxl
    folder = Folder()
    for name in "ab":
        set_typed(folder.make(name), "Title", "CSTR", b"old\0")
    set_typed(folder.path("b"), "Rating", "UBYT", b"\x01")
    before = dump(folder.files)
    book = openpyxl.Workbook()
    first = book.active
    first.title = "Table 1"
    first.append(["File", "Title"])
    first.append(["a", "first"])
    second = book.create_sheet("Table 2")
    second.append(["File", "Rating", "Title"])
    second.append(["b", 5, "old"])
    notes = book.create_sheet("Notes")
    notes.append(["File", "Title"])
    notes.append(["a", "from the notes"])
    table = os.path.join(folder.root, "split.xlsx")
    book.save(table)
    run = folder.run("apply", "--yes", "--in", folder.files, table)
    check(run.returncode == 0, "status %d %r" % (run.returncode, run.stderr))
    got = differences(before, dump(folder.files))
    want = {(b"a", typed_xattr("Title")): (typed_value("CSTR", b"old\0"),
                                           typed_value("CSTR", b"first\0")),
            (b"b", typed_xattr("Rating")): (typed_value("UBYT", b"\x01"),
                                            typed_value("UBYT", b"\x05"))}
    check(got == want, "changed %r, wanted %r" % (got, want))


def group_full_paths():
    """--full-paths puts absolute paths into the File column, which apply
    takes from any folder; relative paths go by --in or the current folder."""
    folder = Folder()
    path = folder.make("song.ogg")
    set_typed(path, "Audio:Year", "LONG", struct.pack("=i", 1998))
    exported = folder.export("tsv", "--full-paths")
    check(exported.split(b"\n")[1].startswith(os.fsencode(path) + b"\t"),
          "no absolute path: %r" % exported)
    cases = [  # (File cell, extra arguments, working folder)
        (path, [], "/"),
        ("song.ogg", ["--in", folder.files], "/"),
        ("song.ogg", [], folder.files),
        ("files/song.ogg", [], folder.root),
    ]
    for year, (cell, extra, cwd) in enumerate(cases, start=2000):
        table = folder.write("t.tsv", tsv_table(["Audio:Year"], [(cell, [str(year)])]))
        run = folder.run("apply", "--yes", *extra, table, cwd=cwd)
        check(run.returncode == 0, "%r %r: %r" % (cell, extra, run.stderr))
        value = os.getxattr(path, typed_xattr("Audio:Year"))
        check(value == typed_value("LONG", struct.pack("=i", year)), "%r %r: %r" % (cell, extra, value))


def group_table_itself():
    """The table's own row, where it lies in the folder it lists, is never
    written: its type stays what the export gave it."""
    folder = Folder()
    set_typed(folder.make("f"), "BEOS:TYPE", "MIMS", b"text/plain\0")
    table = folder.path("t.tsv")
    open(table, "wb").close()
    set_typed(table, "BEOS:TYPE", "MIMS", b"text/plain\0")
    with open(table, "wb") as out:
        out.write(tsv_table(["BEOS:TYPE"], [("f", ["text/csv"]), ("t.tsv", ["text/csv"])]))
    run = folder.run("apply", "--yes", table, cwd=folder.files)
    check(run.returncode == 0, run.stderr.decode())
    attrs = dump(folder.files)
    check(attrs[b"f"][typed_xattr("BEOS:TYPE")] == typed_value("MIMS", b"text/csv\0"), "f: %r" % attrs)
    check(attrs[b"t.tsv"][typed_xattr("BEOS:TYPE")] == typed_value("MIMS", b"text/plain\0"),
          "the table's own type was written: %r" % attrs)


# (what the file holds: (type, bytes) or plain bytes or None, cell, column
#  type on another file or None, expected xattr afterwards or "error")
TYPE_CASES = [
    (("LONG", struct.pack("=i", 5)), "abc", None, "error"),
    (("UBYT", b"\x05"), "300", None, "error"),
    (("UBYT", b"\x05"), "200", None, ("UBYT", b"\xc8")),
    (("LONG", struct.pack("=i", 5)), "-7", None, ("LONG", struct.pack("=i", -7))),
    (("DBLE", struct.pack("=d", 1.5)), "1.50", None, ("DBLE", struct.pack("=d", 1.5))),
    (("BOOL", b"\x01"), "false", None, ("BOOL", b"\x00")),
    (("BOOL", b"\x01"), "maybe", None, "error"),
    (("RAWT", b"\x89P"), "*raw data*", None, ("RAWT", b"\x89P")),
    (("RAWT", b"\x89P"), "0x0a0b", None, ("RAWT", b"\x0a\x0b")),
    (("MIMS", b"text/plain\0"), "image/png", None, ("MIMS", b"image/png\0")),
    (None, "12", ("SHRT", struct.pack("=h", 1)), ("SHRT", struct.pack("=h", 12))),
    (None, "12x", ("SHRT", struct.pack("=h", 1)), "error"),
    (None, "12", None, ("CSTR", b"12\0")),
    (b"old note", "new note", None, b"new note"),
    (b"\0\x01", "0x0203", None, b"\x02\x03"),
    (b"\0\x01", "text", None, "error"),
]


def group_types():
    """An attribute keeps its type, a new one takes its column's type or
    CSTR; a cell that does not read as its type leaves its whole file."""
    for number, (held, cell, other, expected) in enumerate(TYPE_CASES):
        folder = Folder()
        target, neighbour = folder.make("target"), folder.make("neighbour")
        plain = isinstance(held, bytes) or isinstance(expected, bytes)
        name = "user.test.value" if plain else "Value"
        if isinstance(held, tuple):
            set_typed(target, name, *held)
        elif isinstance(held, bytes):
            os.setxattr(target, name.encode(), held)
        if other:
            set_typed(neighbour, name, *other)
        set_typed(target, "Title", "CSTR", b"before\0")
        before = dump(folder.files)
        table = folder.write("t.tsv", tsv_table([name, "Title"], [("target", [cell, "after"]),
                                                                  ("neighbour", [None, None])]))
        run = folder.run("apply", "--yes", "--in", folder.files, table)
        after = dump(folder.files)
        case = "case %d %r" % (number, cell)
        if expected == "error":
            check(run.returncode == 1, "%s: status %d" % (case, run.returncode))
            check(name.encode() in run.stderr and b"target" in run.stderr, case + ": %r" % run.stderr)
            check(after == before, case + ": a file with a bad cell was written")
            continue
        check(run.returncode == 0, "%s: %r" % (case, run.stderr))
        xattr = name.encode() if isinstance(expected, bytes) else typed_xattr(name)
        value = expected if isinstance(expected, bytes) else typed_value(*expected)
        check(after[b"target"].get(xattr) == value,
              "%s: %r, wanted %r" % (case, after[b"target"], value))
        check(after[b"target"][typed_xattr("Title")] == typed_value("CSTR", b"after\0"), case)
        check(after[b"neighbour"] == before[b"neighbour"], case + ": the neighbour changed")
        if not isinstance(expected, bytes):
            check(name.encode() not in after[b"target"], case + ": written plain as well")


def group_empty_cells():
    """An empty cell (the export's space, an empty CSV field, an empty JSON
    string or null, the --empty text given) keeps the attribute;
    --remove-empty removes it."""
    tables = {
        "t.tsv": b"File\tTitle\tYear\nf\t \tx",
        "t.csv": b"File,Title,Year\r\nf,,x\r\n",
        "t.json": b'[{"file": "f", "attributes": {"Title": "", "Year": "x"}}]',
        "u.json": b'[{"file": "f", "attributes": {"Title": null, "Year": "x"}}]',
        "v.tsv": b"File\tTitle\tYear\nf\tn/a\tx",
    }
    for name, text in tables.items():
        for remove in [False, True]:
            folder = Folder()
            path = folder.make("f")
            set_typed(path, "Title", "CSTR", b"kept\0")
            table = folder.write(name, text)
            extra = ["--remove-empty"] if remove else []
            if name == "v.tsv":
                extra.extend(["--empty", "n/a"])
            run = folder.run("apply", "--yes", *extra, "--in", folder.files, table)
            check(run.returncode == 0, "%s %r: %r" % (name, extra, run.stderr))
            attrs = dump(folder.files)[b"f"]
            check((typed_xattr("Title") in attrs) != remove, "%s %r: %r" % (name, extra, attrs))
            check(attrs[typed_xattr("Year")] == typed_value("CSTR", b"x\0"), name)


def group_failures():
    """A missing file, a file the user may not write, a read-only file
    system: an error line each, exit 1, every other file written."""
    folder = Folder()
    good = folder.make("good")
    rows = [("good", ["new"]), ("missing", ["new"])]
    blocked = None
    if os.geteuid() == 0:
        blocked = folder.make("blocked")
        os.chmod(folder.root, 0o755)
        os.chown(good, 65534, 65534)
        rows.append(("blocked", ["new"]))
    table = folder.write("t.tsv", tsv_table(["Title"], rows))
    os.chmod(table, 0o644)
    os.makedirs(folder.state, mode=0o777)
    os.chmod(folder.state, 0o777)
    prefix = ["setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"] if blocked else []
    environment = dict(os.environ, XDG_STATE_HOME=folder.state)
    run = subprocess.run([*prefix, TOOL, "apply", "--yes", "--in", folder.files, table],
                         capture_output=True, env=environment, stdin=subprocess.DEVNULL)
    check(run.returncode == 1, "status %d: %r" % (run.returncode, run.stderr))
    check(b"missing" in run.stderr, "no line for the missing file: %r" % run.stderr)
    check(os.getxattr(good, typed_xattr("Title")) == typed_value("CSTR", b"new\0"), "good not written")
    if blocked:
        check(b"blocked" in run.stderr, "no line for the file without permission: %r" % run.stderr)
        check(typed_xattr("Title") not in dump(folder.files)[b"blocked"], "blocked was written")
    check(b"2 failed" in run.stdout if blocked else b"1 failed" in run.stdout, run.stdout.decode())

    # A read-only file system, mounted for the test.
    mount = os.path.join(folder.root, "ro")
    os.mkdir(mount)
    if subprocess.run(["mount", "-t", "tmpfs", "-o", "size=1m", "none", mount],
                      capture_output=True).returncode != 0:
        print("no mount here: the read-only case left out")
        return SKIP if not blocked else 0
    try:
        frozen = os.path.join(mount, "frozen")
        open(frozen, "wb").close()
        try:
            set_typed(frozen, "Title", "CSTR", b"old\0")
        except OSError:
            print("tmpfs without user xattrs: the read-only case left out")
            return 0
        subprocess.run(["mount", "-o", "remount,ro", mount], check=True)
        table = folder.write("ro.tsv", tsv_table(["Title"], [(frozen, ["new"]), (good, ["newer"])]))
        run = folder.run("apply", "--yes", table)
        check(run.returncode == 1, "read-only: status %d: %r" % (run.returncode, run.stderr))
        check(b"frozen" in run.stderr and b"Read-only" in run.stderr, run.stderr.decode())
        check(os.getxattr(frozen, typed_xattr("Title")) == typed_value("CSTR", b"old\0"), "frozen")
        check(os.getxattr(good, typed_xattr("Title")) == typed_value("CSTR", b"newer\0"),
              "the writable file was not written")
    finally:
        subprocess.run(["umount", mount], capture_output=True)
    return 0


def group_dry_run_and_consent():
    """--dry-run and a refused question write nothing and keep no journal;
    without a terminal --yes is needed; on a terminal the question is asked
    once and a yes writes."""
    def fresh():
        folder = Folder()
        set_typed(folder.make("f"), "Title", "CSTR", b"old\0")
        table = folder.write("t.tsv", tsv_table(["Title"], [("f", ["new\tvalue"])]))
        return folder, table

    folder, table = fresh()
    before = dump(folder.files)
    run = folder.run("apply", "--dry-run", "--in", folder.files, table)
    check(run.returncode == 0, run.stderr.decode())
    plan = os.fsencode(folder.path("f")) + b": Title: old -> new\\tvalue\n"
    check(run.stdout.startswith(plan), "plan: %r" % run.stdout)
    check(dump(folder.files) == before and not folder.journals(), "the dry run wrote")
    run = folder.run("apply", "--in", folder.files, table)
    check(run.returncode == 2 and b"--yes" in run.stderr, "no terminal: %r" % run.stderr)
    check(dump(folder.files) == before and not folder.journals(), "written without consent")

    for answer, written in [(b"n\n", False), (b"y\n", True)]:
        folder, table = fresh()
        output = talk_on_terminal(folder, ["apply", "--in", folder.files, table], answer)
        check(output.count(b"[y/N]") == 1, "asked %r" % output)
        value = os.getxattr(folder.path("f"), typed_xattr("Title"))
        check((value == typed_value("CSTR", b"new\tvalue\0")) == written,
              "answer %r: %r (%r)" % (answer, value, output))
        check(bool(folder.journals()) == written, "journal after %r" % answer)


def talk_on_terminal(folder, args, answer):
    """Runs tbt-attr on a pseudo-terminal, answers once the question shows;
    everything it wrote."""
    pid, fd = pty.fork()
    if pid == 0:
        os.environ["XDG_STATE_HOME"] = folder.state
        os.execv(TOOL, [TOOL, *args])
    output = b""
    answered = False
    while True:
        try:
            chunk = os.read(fd, 4096)
        except OSError:
            break
        if not chunk:
            break
        output += chunk
        if not answered and b"[y/N]" in output:
            os.write(fd, answer)
            answered = True
    os.waitpid(pid, 0)
    os.close(fd)
    return output


def group_undo():
    """--undo puts every attribute back byte for byte (removing the new ones,
    restoring the removed ones) and refuses, naming the file, after a change."""
    folder = hostile_folder()
    original = dump(folder.files)
    names = ["Audio:Year", "Title", "Fresh", "user.xdg.comment", HOSTILE_NAME]
    rows = [("plain.txt", ["1999", "", "new", "changed comment", "x\ty"]),
            (HOSTILE_FILE, ["2000", "t", "", "", ""])]
    table = folder.write("t.tsv", tsv_table(names, rows))
    run = folder.run("apply", "--yes", "--remove-empty", "--in", folder.files, table)
    check(run.returncode == 0, run.stderr.decode())
    journal = [line for line in run.stdout.split(b"\n") if line.startswith(b"undo journal: ")]
    check(len(journal) == 1, "journal path not shown: %r" % run.stdout)
    journal = journal[0][len(b"undo journal: "):].decode()
    check(os.path.dirname(journal) == os.path.join(folder.state, "tabulant"), journal)
    check(dump(folder.files) != original, "nothing was applied")
    applied = dump(folder.files)

    # A change since: refused, nothing restored.
    set_typed(folder.path(HOSTILE_FILE), "Title", "CSTR", b"by hand\0")
    changed = dump(folder.files)
    run = folder.run("apply", "--undo", journal)
    check(run.returncode == 1, "undo after a change: %d" % run.returncode)
    check(b"tab\\tand\\nline" in run.stderr, "the changed file not named: %r" % run.stderr)
    check(dump(folder.files) == changed, "a refused undo wrote")

    set_typed(folder.path(HOSTILE_FILE), "Title", "CSTR", b"t\0")
    check(dump(folder.files) == applied, "the test's own restore")
    run = folder.run("apply", "--undo", journal)
    check(run.returncode == 0, run.stderr.decode())
    check(dump(folder.files) == original, "undo: %r" % differences(original, dump(folder.files)))


def group_misuse():
    """Unreadable tables and wrong arguments: exit 2, nothing written."""
    folder = Folder()
    set_typed(folder.make("f"), "Title", "CSTR", b"old\0")
    before = dump(folder.files)
    cases = [
        (["apply"], None),
        (["apply", "--yes"], None),
        (["apply", "--bogus", "t"], b"File\tTitle\nf\tx"),
        (["apply", "--yes", "t"], b"Name\tTitle\nf\tx"),
        (["apply", "--yes", "t"], b"File\tTitle\n\"f\tx"),
        (["apply", "--yes", "t"], b"File\tTitle\nf\tx\ty"),
        (["apply", "--yes", "t"], b'[{"file": "f", "attributes": {"Title": [1]}}]'),
        (["apply", "--yes", "t"], b'[{"attributes": {"Title": "x"}}]'),
        (["apply", "--yes", "t.xlsx"], b"PK"),
        (["apply", "--yes", "t.ods"], b"not a zip"),
    ]
    for args, text in cases:
        if text is not None:
            folder.write(args[-1], text)
        run = folder.run(*args[:-1], *(["--in", folder.files] if len(args) > 2 else []), *args[-1:])
        check(run.returncode == 2, "%r %r: status %d %r" % (args, text, run.returncode, run.stderr))
        check(dump(folder.files) == before, "%r wrote" % args)


GROUPS = {name[len("group_"):]: f for name, f in globals().items() if name.startswith("group_")}

if __name__ == "__main__":
    status = GROUPS[sys.argv[2]]()
    if status:
        sys.exit(status)
    print("PASS " + sys.argv[2])
