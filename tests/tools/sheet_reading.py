"""The first sheet of an .ods package as the standard library reads it:
the content.xml's rows, each cell with its value type, its attributes and
its text (paragraphs joined by a line feed, <text:s/> spaces counted)."""
import xml.etree.ElementTree as ET
import zipfile

NS = {
    "table": "urn:oasis:names:tc:opendocument:xmlns:table:1.0",
    "office": "urn:oasis:names:tc:opendocument:xmlns:office:1.0",
    "text": "urn:oasis:names:tc:opendocument:xmlns:text:1.0",
}


def q(prefix, name):
    return "{%s}%s" % (NS[prefix], name)


def paragraph_text(p):
    parts = [p.text or ""]
    for child in p:
        if child.tag == q("text", "s"):
            parts.append(" " * int(child.get(q("text", "c"), "1")))
        parts.append(child.tail or "")
    return "".join(parts)


def cell_text(cell):
    return "\n".join(paragraph_text(p) for p in cell.findall("text:p", NS))


def content_root(path):
    with zipfile.ZipFile(path) as package:
        return ET.fromstring(package.read("content.xml"))


def ods_texts(path):
    """Rows of cell texts of the first sheet ("" for a cell without text)."""
    sheet = content_root(path).find(".//table:table", NS)
    return [[cell_text(c) for c in row.findall("table:table-cell", NS)]
            for row in sheet.iter(q("table", "table-row"))]
