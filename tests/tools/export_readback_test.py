#!/usr/bin/python3
"""tbt-attr export --csv / --json, read back with Python's csv and json
modules to exactly the attributes set: every type code, hostile names and
values (an attribute named like the file's key among them), missing
attributes.

usage: export_readback_test.py TBT_ATTR csv|json
"""
import csv
import io
import json
import os
import struct
import subprocess
import sys
import tempfile

from typed_xattrs import set_typed


def f32(x):
    return struct.unpack("=f", struct.pack("=f", x))[0]


# name -> (type, stored bytes, text in CSV, value in JSON)
TYPED = {
    "Byte": ("BYTE", struct.pack("=b", -128), "-128", -128),
    "UByte": ("UBYT", struct.pack("=B", 200), "200", 200),
    "Short": ("SHRT", struct.pack("=h", -32768), "-32768", -32768),
    "UShort": ("USHT", struct.pack("=H", 65535), "65535", 65535),
    "Long": ("LONG", struct.pack("=i", -2**31), str(-2**31), -2**31),
    "ULong": ("ULNG", struct.pack("=I", 2**32 - 1), str(2**32 - 1), 2**32 - 1),
    "LLong": ("LLNG", struct.pack("=q", -2**63), str(-2**63), -2**63),
    "ULLong": ("ULLG", struct.pack("=Q", 2**64 - 1), str(2**64 - 1), 2**64 - 1),
    "Float": ("FLOT", struct.pack("=f", 0.1), "0.1", f32(0.1)),
    "Double": ("DBLE", struct.pack("=d", 123456789.125), "123456789.125", 123456789.125),
    "BoolOne": ("BOOL", b"\x01", "true", True),
    "BoolTwo": ("BOOL", b"\x02", "true", True),
    "Mime": ("MIME", b"audio/flac\0", "audio/flac", "audio/flac"),
    "Raw": ("RAWT", b"\x89PNG", "*raw data*", "0x89504e47"),
    "Unlisted": ("ABCD", b"odd\0tail", "odd", "odd"),
    "a,b \"quoted\"\n<i>&amp;</i>": ("CSTR", b"x\0", "x", "x"),
    "Text": ("CSTR", "Größe, \"quoted\"\r\nnext\tline <script>&nbsp;".encode() + b"\0",
             "Größe, \"quoted\"\r\nnext\tline <script>&nbsp;",
             "Größe, \"quoted\"\r\nnext\tline <script>&nbsp;"),
    "Bytes": ("CSTR", b"caf\xe9 \xff\xfe\0", "caf\udce9 \udcff\udcfe", "caf\udce9 \udcff\udcfe"),
    "Empty": ("CSTR", b"\0", "", ""),
    "with/slash%pct": ("LONG", struct.pack("=i", 7), "7", 7),
    # Named like the file's own key: neither may hide the other.
    "File": ("CSTR", b"not the name\0", "not the name", "not the name"),
    "file": ("CSTR", b"nor this\0", "nor this", "nor this"),
}
# xattr -> (stored bytes, text in CSV, value in JSON)
PLAIN = {
    "user.xdg.comment": (b"plain, text\n", "plain, text\n", "plain, text\n"),
    "user.blob": (b"\0\x01\xff", "0x0001ff", "0x0001ff"),
}
FILES = ["every", "name, \"with\"\r\nbreaks\t<b>", "bare"]


def main():
    tool, fmt = sys.argv[1], sys.argv[2]
    with tempfile.TemporaryDirectory(prefix="tbt-readback-") as folder:
        for name in FILES:
            open(os.path.join(folder, name), "wb").close()
        for target in FILES[:2]:
            path = os.path.join(folder, target)
            for name, (type_text, stored, _, _) in TYPED.items():
                set_typed(path, name, type_text, stored)
            for xattr, (stored, _, _) in PLAIN.items():
                os.setxattr(path, xattr, stored)
        run = subprocess.run([tool, "export", "--" + fmt, folder], capture_output=True)
        if run.returncode != 0 or run.stderr:
            sys.exit("tbt-attr export failed: %r" % run.stderr)
        text = run.stdout.decode("utf-8", "surrogateescape")
        expected_names = set(TYPED) | set(PLAIN)
        index = 2 if fmt == "csv" else 3
        expected = {name: ({n: v[index] for n, v in TYPED.items()} |
                           {n: v[index - 1] for n, v in PLAIN.items()})
                    for name in FILES[:2]}
        expected["bare"] = ({n: "" for n in expected_names} if fmt == "csv" else {})
        if fmt == "csv":
            assert text.endswith("\r\n"), "every record ends in CRLF"
            rows = list(csv.reader(io.StringIO(text, newline="")))
            header = rows[0]
            assert header[0] == "File", header
            assert set(header[1:]) == expected_names and len(header) == len(expected_names) + 1, header
            got = {row[0]: dict(zip(header[1:], row[1:])) for row in rows[1:]}
            assert all(len(row) == len(header) for row in rows), rows
        else:
            objects = json.loads(text)
            got = {}
            for obj in objects:
                assert set(obj) == {"file", "attributes"}, obj
                got[obj["file"]] = obj["attributes"]
        assert list(got) == sorted(FILES, key=lambda n: n.encode()), list(got)
        for name in FILES:
            for attr in set(expected[name]) | set(got[name]):
                want, have = expected[name].get(attr), got[name].get(attr)
                if attr == "Float" and fmt == "json":
                    have = f32(have)
                assert want == have and type(want) is type(have), \
                    "%r %r: expected %r, got %r" % (name, attr, want, have)
    print("read back: %d files, %d attributes each" % (len(FILES), len(expected_names)))


main()
