"""Typed attributes set straight as xattrs, in the layout the storage kit
reads, for the tests that read exports back."""
import os
import struct


def code(text):
    return struct.unpack(">I", text.encode())[0]


def set_typed(path, name, type_text, value):
    """A typed attribute in the layout the storage kit reads."""
    escaped = name.replace("%", "%%").replace("/", "%\\")
    os.setxattr(path, ("user.haiku." + escaped).encode("utf-8", "surrogateescape"),
                struct.pack("=I", code(type_text)) + value)
