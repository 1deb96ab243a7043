#!/usr/bin/python3
"""tbt-attr export --xlsx and --ods, read back cell by cell with their types
(openpyxl for .xlsx, the package's content.xml with the standard library for
.ods), then both opened by LibreOffice Calc and converted to CSV, which must
show the same cells.

usage: spreadsheet_readback_test.py TBT_ATTR
"""
import csv
import datetime
import math
import os
import struct
import subprocess
import sys
import tempfile
import zipfile

import openpyxl

from sheet_reading import NS, cell_text, content_root, q
from typed_xattrs import set_typed

LONG_TEXT = "x" * 32766 + "é"


def text(value):
    return value.encode("utf-8", "surrogateescape") + b"\0"


# name -> (type, stored bytes, kind, value, as LibreOffice shows it)
# kinds: n number, b boolean, s text, d date-time, t duration (seconds)
CASES = {
    "Negative": ("LONG", struct.pack("=i", -7), "n", -7, "-7"),
    "Zero": ("SHRT", struct.pack("=h", 0), "n", 0, "0"),
    "UByte": ("UBYT", struct.pack("=B", 200), "n", 200, "200"),
    "ULong": ("ULNG", struct.pack("=I", 2**32 - 1), "n", 2**32 - 1, "4294967295"),
    "TwoTo53": ("LLNG", struct.pack("=q", -2**53), "n", -2**53, None),
    "TwoTo53Plus1": ("LLNG", struct.pack("=q", 2**53 + 1), "s", "9007199254740993",
                     "9007199254740993"),
    "ULLongMax": ("ULLG", struct.pack("=Q", 2**64 - 1), "s", "18446744073709551615",
                  "18446744073709551615"),
    "Float": ("FLOT", struct.pack("=f", 0.1), "n", 0.1, "0.1"),
    "Double": ("DBLE", struct.pack("=d", 123456789.125), "n", 123456789.125, "123456789.125"),
    "NaN": ("DBLE", struct.pack("=d", math.nan), "s", "nan", "nan"),
    "Inf": ("DBLE", struct.pack("=d", math.inf), "s", "inf", "inf"),
    "MinusInf": ("FLOT", struct.pack("=f", -math.inf), "s", "-inf", "-inf"),
    "True": ("BOOL", b"\x02", "b", True, "TRUE"),
    "False": ("BOOL", b"\x00", "b", False, "FALSE"),
    "Empty": ("CSTR", b"\0", None, None, ""),
    "Breaks": ("CSTR", text('say "hi",\tnext\nline'), "s", 'say "hi",\tnext\nline',
               'say "hi",\tnext\nline'),
    "Spaces": ("CSTR", text("  two  spaces "), "s", "  two  spaces ", "  two  spaces "),
    "Markup": ("CSTR", text("<b>&amp;</b> <script>"), "s", "<b>&amp;</b> <script>",
               "<b>&amp;</b> <script>"),
    "NotUtf8": ("CSTR", b"caf\xe9 \xff\x01\0", "s", "caf\ufffd \ufffd\ufffd",
                "caf\ufffd \ufffd\ufffd"),
    "Long": ("CSTR", text(LONG_TEXT), "s", LONG_TEXT, LONG_TEXT),
    "TooLong": ("CSTR", text("y" * 40000), "s", "y" * 32767, "y" * 32767),
    "TakenWithOffset": ("CSTR", text("2024-05-18T05:42:10+01:00"), "d",
                        datetime.datetime(2024, 5, 18, 5, 42, 10), "2024-05-18 05:42:10"),
    "Created": ("CSTR", text("2024-03-01 12:00:00"), "d",
                datetime.datetime(2024, 3, 1, 12, 0, 0), "2024-03-01 12:00:00"),
    "Day": ("MIME", text("2024-02-29"), "d", datetime.datetime(2024, 2, 29), "2024-02-29"),
    "NoSuchDay": ("CSTR", text("2023-02-29"), "s", "2023-02-29", "2023-02-29"),
    "LengthOverAnHour": ("CSTR", text("1:05:03"), "t", 3903, "1:05:03"),
    "Length": ("CSTR", text("3:07"), "t", 187, "0:03:07"),
    "Raw": ("RAWT", b"\x89PNG", "s", "*raw data*", "*raw data*"),
    "Bad\udcffName": ("LONG", struct.pack("=i", 1), "n", 1, "1"),
}
PLAIN = {
    "user.blob": (b"\0\x01\xff", "s", "0x0001ff", "0x0001ff"),
    "user.xdg.comment": (b"plain", "s", "plain", "plain"),
}
FILES = ["every", "tab\there \"q\" <b>"]


def header_name(name):
    return name.encode("utf-8", "surrogateescape").decode("utf-8", "replace")


def expected_rows(names):
    rows = [["File"] + [header_name(n) for n in names]]
    for f in FILES:
        row = [("s", f)]
        for n in names:
            case = CASES[n][2:4] if n in CASES else PLAIN[n][1:3]
            row.append(case if f == "every" and case[0] is not None else (None, None))
        rows.append(row)
    return rows


def xlsx_rows(path):
    book = openpyxl.load_workbook(path)
    sheet = book.worksheets[0]
    assert sheet.title == "Table 1", sheet.title
    assert sheet.freeze_panes == "A2", sheet.freeze_panes
    assert sheet.auto_filter.ref and sheet.auto_filter.ref.startswith("A1:"), sheet.auto_filter.ref
    assert all(c.font.b for c in sheet[1]), "header is bold"
    rows = []
    for r, cells in enumerate(sheet.iter_rows()):
        row = []
        for c in cells:
            if r == 0:
                row.append(c.value)
            elif c.value is None:
                row.append((None, None))
            elif c.data_type == "b":
                row.append(("b", c.value))
            elif c.data_type == "s":
                row.append(("s", c.value))
            elif isinstance(c.value, datetime.timedelta):
                row.append(("t", c.value.total_seconds()))
            elif isinstance(c.value, datetime.datetime):
                row.append(("d", c.value))
            else:
                assert c.data_type == "n", (c.data_type, c.value)
                row.append(("n", c.value))
        rows.append(row)
    return rows


def iso_duration_seconds(value):
    body = value[2:]
    hours, rest = body.split("H")
    minutes, rest = rest.split("M")
    return int(hours) * 3600 + int(minutes) * 60 + float(rest.rstrip("S"))


def ods_rows(path):
    with zipfile.ZipFile(path) as package:
        first = package.infolist()[0]
        assert first.filename == "mimetype" and first.compress_type == zipfile.ZIP_STORED
        assert package.read("mimetype") == b"application/vnd.oasis.opendocument.spreadsheet"
        root = content_root(path)
        settings = package.read("settings.xml").decode()
    assert "VerticalSplitPosition" in settings
    tables = root.findall(".//table:table", NS)
    assert [t.get(q("table", "name")) for t in tables] == ["Table 1"]
    ranges = root.findall(".//table:database-range", NS)
    assert ranges and ranges[0].get(q("table", "display-filter-buttons")) == "true"
    rows = []
    for r, element in enumerate(tables[0].iter(q("table", "table-row"))):
        row = []
        for c in element.findall("table:table-cell", NS):
            kind = c.get(q("office", "value-type"))
            shown = cell_text(c)
            if r == 0:
                assert kind == "string" and c.get(q("table", "style-name")) == "head"
                row.append(shown)
            elif kind is None:
                row.append((None, None))
            elif kind == "string":
                row.append(("s", shown))
            elif kind == "boolean":
                row.append(("b", c.get(q("office", "boolean-value")) == "true"))
            elif kind == "float":
                value = float(c.get(q("office", "value")))
                row.append(("n", int(value) if value.is_integer() else value))
            elif kind == "date":
                row.append(("d", datetime.datetime.fromisoformat(c.get(q("office", "date-value")))))
            elif kind == "time":
                row.append(("t", iso_duration_seconds(c.get(q("office", "time-value")))))
            else:
                raise AssertionError("unexpected cell type %r" % kind)
        rows.append(row)
    return rows


def compare(fmt, got, want):
    assert len(got) == len(want), (fmt, len(got), len(want))
    assert got[0] == want[0], (fmt, got[0], want[0])
    for r in range(1, len(want)):
        assert len(got[r]) == len(want[r]), (fmt, r, len(got[r]), len(want[r]))
        for c, (have, expect) in enumerate(zip(got[r], want[r])):
            if expect[0] == "n" and have[0] == "n":
                ok = have[1] == expect[1]
            elif expect[0] == "t" and have[0] == "t":
                ok = abs(have[1] - expect[1]) < 1e-6
            else:
                ok = have == expect
            assert ok, "%s row %d column %r: expected %r, got %r" % (
                fmt, r, want[0][c], expect, have)


def calc_csv(path, folder):
    """The first sheet as LibreOffice Calc shows it, as CSV rows."""
    out = os.path.join(folder, "csv-" + os.path.basename(path).replace(".", "-"))
    os.mkdir(out)
    profile = "file://" + os.path.join(folder, "lo-profile")
    subprocess.run(["soffice", "-env:UserInstallation=" + profile, "--headless",
                    "--convert-to", "csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,true",
                    "--outdir", out, path], check=True, capture_output=True, timeout=240)
    (name,) = os.listdir(out)
    with open(os.path.join(out, name), newline="", encoding="utf-8") as f:
        return list(csv.reader(f))


def main():
    tool = sys.argv[1]
    # tmpfs keeps values as long as a cell's limit and more, ext4 does not.
    with tempfile.TemporaryDirectory(prefix="tbt-sheets-") as folder, \
            tempfile.TemporaryDirectory(prefix="tbt-sheets-in-", dir="/dev/shm") as data:
        for f in FILES:
            open(os.path.join(data, f), "wb").close()
        every = os.path.join(data, "every")
        for name, (type_text, stored, *_rest) in CASES.items():
            set_typed(every, name, type_text, stored)
        for xattr, (stored, *_rest) in PLAIN.items():
            os.setxattr(every, xattr, stored)
        names = list(CASES) + list(PLAIN)
        args = []
        for n in names:
            args += ["-a", n.encode("utf-8", "surrogateescape")]
        want = expected_rows(names)
        outputs = {}
        for fmt, read in (("xlsx", xlsx_rows), ("ods", ods_rows)):
            path = os.path.join(folder, "table." + fmt)
            run = subprocess.run([tool, "export", "--" + fmt, "-o", path] + args + [data],
                                 capture_output=True)
            assert run.returncode == 0 and not run.stderr, run.stderr
            compare(fmt, read(path), want)
            outputs[fmt] = path
        shown = {fmt: calc_csv(path, folder) for fmt, path in outputs.items()}
        for a, b in zip(shown["xlsx"], shown["ods"]):
            for x, y, n in zip(a, b, shown["ods"][0]):
                assert x == y, "Calc shows %r as %r in .xlsx, %r in .ods" % (n, x[:40], y[:40])
        assert shown["xlsx"] == shown["ods"], "Calc shows the two files differently"
        table = shown["ods"]
        assert table[0] == want[0], table[0]
        assert [row[0] for row in table[1:]] == FILES, [row[0] for row in table[1:]]
        for c, name in enumerate(names, start=1):
            expect = CASES[name][4] if name in CASES else PLAIN[name][3]
            if expect is not None:
                assert table[1][c] == expect, "Calc shows %r as %r, not %r" % (
                    name, table[1][c][:40], expect[:40])
            assert table[2][c] == "", "a missing value is an empty cell"
    print("read back: %d cells of each kind, in both formats and in Calc" % len(names))


main()
