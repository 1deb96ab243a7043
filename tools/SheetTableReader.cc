// The sheet reader opens the package with libzip, parses each part it needs
// into a libxml2 tree (no network, no entities expanded) and turns every
// sheet into rows of typed cells, then the cells into the texts a
// TAB-separated export shows.
#include "tools/SheetTableReader.h"

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <zip.h>

#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace {

// More rows than any sheet holds: a repeat beyond this is refused.
constexpr size_t kMostRows = size_t{1} << 21;
// Up to 2^53 = 9007199254740992 a double holds each whole number exactly, so SheetCellText may
// write it out as digits.
constexpr int64_t kLargestExactInteger = int64_t{1} << 53;

// The cells are indexed by column from 0 and end at the last one that has a value, because PutCell
// leaves out empty ones.
struct SheetRow {
  size_t line = 0;
  std::vector<SheetCell> cells;
};
// Rows stand in sheet order, but their line numbers may have gaps, so an index into rows is not a
// line number.
struct Sheet {
  std::string name;
  std::vector<SheetRow> rows;
};

// The archive is only read, so it is discarded rather than closed: nothing is written back, and
// the handle is freed in any case.
struct ZipCloser {
  void operator()(zip_t* archive) const { zip_discard(archive); }
};
struct DocFreer {
  void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
};
using Doc = std::unique_ptr<xmlDoc, DocFreer>;

// Reads a whole entry into memory. An entry that is absent, cannot be opened, or yields another
// number of bytes than its recorded size gives nullopt, so callers never parse a part cut short.
std::optional<std::string> ZipEntry(zip_t* archive, const std::string& name) {
  zip_stat_t info;
  zip_stat_init(&info);
  if (zip_stat(archive, name.c_str(), 0, &info) != 0 || !(info.valid & ZIP_STAT_SIZE)) {
    return std::nullopt;
  }
  zip_file_t* file = zip_fopen(archive, name.c_str(), 0);
  if (file == nullptr) return std::nullopt;
  std::string bytes(static_cast<size_t>(info.size), '\0');
  const zip_int64_t read = zip_fread(file, bytes.data(), bytes.size());
  zip_fclose(file);
  if (read < 0 || static_cast<zip_uint64_t>(read) != info.size) return std::nullopt;
  return bytes;
}

// Null when the text is not well-formed XML; the parser's own messages are silenced, so that null
// is the only sign. The tree owns all its nodes, and the Doc must live as long as any node pointer
// taken from it.
Doc ParseXml(const std::string& text) {
  return Doc(xmlReadMemory(text.data(), static_cast<int>(text.size()), nullptr, nullptr,
                           XML_PARSE_NONET | XML_PARSE_HUGE | XML_PARSE_NOERROR |
                               XML_PARSE_NOWARNING));
}

// libxml2 keeps the namespace prefix apart from node->name, so "table:table-row" matches
// "table-row" whatever prefix the writer chose.
bool Is(const xmlNode* node, const char* localName) {
  return node->type == XML_ELEMENT_NODE &&
         std::strcmp(reinterpret_cast<const char*>(node->name), localName) == 0;
}

// An attribute by its local name, whatever its namespace.
std::optional<std::string> Attribute(const xmlNode* node, const char* localName) {
  // The first attribute with the name wins. One that is present but empty gives "", while nullopt
  // means it is absent.
  for (const xmlAttr* attr = node->properties; attr != nullptr; attr = attr->next) {
    if (std::strcmp(reinterpret_cast<const char*>(attr->name), localName) != 0) continue;
    xmlChar* value = xmlNodeListGetString(node->doc, attr->children, 1);
    std::string text = value != nullptr ? reinterpret_cast<const char*>(value) : "";
    xmlFree(value);
    return text;
  }
  return std::nullopt;
}

std::string NodeText(const xmlNode* node) {
  xmlChar* value = xmlNodeGetContent(node);
  std::string text = value != nullptr ? reinterpret_cast<const char*>(value) : "";
  xmlFree(value);
  return text;
}

template <typename Visit>
void ForChildren(const xmlNode* node, const char* localName, Visit visit) {
  for (const xmlNode* child = node->children; child != nullptr; child = child->next) {
    if (Is(child, localName)) visit(child);
  }
}

// Searches depth first in document order and does not test the node itself. Null when nothing
// below it matches.
const xmlNode* FindDescendant(const xmlNode* node, const char* localName) {
  for (const xmlNode* child = node->children; child != nullptr; child = child->next) {
    if (Is(child, localName)) return child;
    if (const xmlNode* found = FindDescendant(child, localName)) return found;
  }
  return nullptr;
}

// The whole text must be decimal digits that fit a size_t: "12" gives 12, while "", "-1", "1.0"
// and an overflowing number give nullopt. Callers then fall back to a default with value_or.
std::optional<size_t> NumberIn(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  size_t value = 0;
  const auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), value);
  if (error != std::errc() || end != text->data() + text->size()) return std::nullopt;
  return value;
}

// Dropping empty cells keeps a row without values at no cells at all, which AddOdsRows relies on
// to skip it. A value in column 3 of a row that has one cell grows it to four, with default cells
// in the gap.
void PutCell(SheetRow* row, size_t column, SheetCell cell) {
  if (cell.kind == SheetCellKind::kEmpty) return;
  if (row->cells.size() <= column) row->cells.resize(column + 1);
  row->cells[column] = std::move(cell);
}

// The remainder keeps the text at two digits, whatever the value.
std::string TwoDigits(unsigned value) {
  char text[8];
  std::snprintf(text, sizeof text, "%02u", value % 100);
  return text;
}

// Seconds of a day with microseconds, as HH:MM:SS and the fraction without
// trailing zeros.
std::string ClockText(int64_t micros) {
  const int64_t seconds = micros / 1000000;
  std::string text = TwoDigits(static_cast<unsigned>(seconds / 3600)) + ":" +
                     TwoDigits(static_cast<unsigned>(seconds / 60 % 60)) + ":" +
                     TwoDigits(static_cast<unsigned>(seconds % 60));
  // For 3661500000 the clock is 01:01:01 and the fraction 500000, padded to six digits and then
  // cut to "5": "01:01:01.5". A fraction of zero is left out, so a digit other than '0' is sure to
  // be found.
  if (int64_t fraction = micros % 1000000; fraction != 0) {
    char digits[8];
    std::snprintf(digits, sizeof digits, "%06lld", static_cast<long long>(fraction));
    std::string_view shown = digits;
    shown.remove_suffix(shown.size() - (shown.find_last_not_of('0') + 1));
    text += ".";
    text += shown;
  }
  return text;
}

// A spreadsheet day number (days since 1899-12-30, with the 1900 leap day
// the 1900 system counts) as a date or date-time cell.
SheetCell SerialDateCell(double serial, bool withTime) {
  // Also keeps the number within what the casts to int below can hold; anything outside gives a
  // cell without a value.
  if (!std::isfinite(serial) || serial < 0 || serial > 3e6) return {};
  double whole = std::floor(serial);
  // A day number holds a time of day to about a microsecond: milliseconds.
  int64_t micros = std::llround((serial - whole) * 86400e3) * 1000;
  // Rounding can reach a full day, when the time is less than half a millisecond before midnight.
  // That must carry into the date before it is worked out, or the clock would read 24:00:00.
  if (micros >= int64_t{86400} * 1000000) {
    whole += 1;
    micros = 0;
  }
  using namespace std::chrono;
  // The day after the counted leap day needs an origin one day earlier: 59 is 1900-02-28 from the
  // first origin, and 61 is 1900-03-01 from the second. In the same way 45292.5 becomes
  // 2024-01-01T12:00:00.
  const sys_days origin = whole < 61 ? sys_days(year(1899) / December / 31)
                                     : sys_days(year(1899) / December / 30);
  const year_month_day day(origin + days(static_cast<int>(whole)));
  std::string text = std::to_string(static_cast<int>(day.year())) + "-" +
                     TwoDigits(static_cast<unsigned>(day.month())) + "-" +
                     TwoDigits(static_cast<unsigned>(day.day()));
  if (!withTime) return {SheetCellKind::kDate, 0, text};
  return {SheetCellKind::kDateTime, 0, text + "T" + ClockText(micros)};
}

// An ISO date or date-time as written in a cell's value (its zone left out).
SheetCell IsoDateCell(std::string text) {
  if (text.size() <= 10) return {SheetCellKind::kDate, 0, text};
  // The search starts behind the 19 characters of "YYYY-MM-DDTHH:MM:SS", so the hyphens of the
  // date are not taken for a zone. "2024-01-02T03:04:05.5+01:00" loses "+01:00"; the clock time is
  // not shifted.
  const size_t zone = text.find_first_of("Z+-", 19);
  if (zone != std::string::npos) text.resize(zone);
  return {SheetCellKind::kDateTime, 0, text};
}

// An ISO duration "PT1H2M3.5S" (days allowed) in seconds.
SheetCell IsoDurationCell(std::string_view text) {
  const bool negative = text.starts_with('-');
  if (negative) text.remove_prefix(1);
  if (!text.starts_with('P')) return {};
  double seconds = 0;
  bool inTime = false;
  // Each pass takes a 'T' or one number with its unit letter: "PT1H2M3.5S" adds 3600, 120 and 3.5
  // to give 3723.5.
  for (size_t i = 1; i < text.size();) {
    if (text[i] == 'T') {
      inTime = true;
      i++;
      continue;
    }
    char* end = nullptr;
    // strtod needs a terminated string, which a view does not promise, hence the copy.
    const std::string number(text.substr(i));
    const double value = std::strtod(number.c_str(), &end);
    const size_t used = static_cast<size_t>(end - number.c_str());
    // No number where one is due, or a number with no unit after it, makes the whole duration a
    // cell without a value.
    if (used == 0 || i + used >= text.size()) return {};
    const char unit = text[i + used];
    seconds += value * (unit == 'D' ? 86400 : unit == 'H' ? 3600 : unit == 'M' && inTime ? 60 : 1);
    i += used + 1;
  }
  return {SheetCellKind::kDuration, negative ? -seconds : seconds, {}};
}

// Where strtod finds no number at the start, the cell keeps its text instead of turning into 0.
SheetCell NumberTextCell(const std::string& text) {
  char* end = nullptr;
  const double number = std::strtod(text.c_str(), &end);
  if (end == text.c_str()) return SheetTextCell(text);
  return {SheetCellKind::kNumber, number, {}};
}

// --- Office Open XML ---

enum class NumberShape { kNumber, kDate, kDateTime, kDuration };

// Tells from the letters of a number format what its numbers mean: "yyyy-mm-dd hh:mm" is a
// date-time, "[h]:mm" a duration, "0.00" a plain number. An 'm' outside brackets decides nothing,
// since it can be a month or minutes; the letters around it settle that.
NumberShape ShapeOfFormat(std::string_view code) {
  bool date = false, clock = false;
  for (size_t i = 0; i < code.size(); i++) {
    const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(code[i])));
    // Quoted text, the character after a backslash and bracketed parts such as a colour are
    // stepped over, so that a 'd' or 's' in them does not count. An unclosed quote ends the scan.
    if (c == '"') {
      const size_t close = code.find('"', i + 1);
      if (close == std::string_view::npos) break;
      i = close;
    } else if (c == '\\') {
      i++;
    } else if (c == '[' && code.find(']', i) != std::string_view::npos) {
      const std::string_view inner = code.substr(i + 1, code.find(']', i) - i - 1);
      // Bracketed hours, minutes or seconds are elapsed time, the one kind of bracket that counts.
      if (inner == "h" || inner == "hh" || inner == "m" || inner == "mm" || inner == "s" ||
          inner == "ss") {
        clock = true;
      }
      i = code.find(']', i);
    } else if (c == 'y' || c == 'd') {
      date = true;
    } else if (c == 'h' || c == 's') {
      clock = true;
    }
  }
  if (date) return clock ? NumberShape::kDateTime : NumberShape::kDate;
  // A clock without a date is a duration, so a time of day is shown in hours, minutes and seconds
  // as well.
  return clock ? NumberShape::kDuration : NumberShape::kNumber;
}

// Built-in formats are known by their id alone, so there may be no code in the workbook to look
// at.
NumberShape ShapeOfBuiltIn(size_t id) {
  if (id >= 14 && id <= 17) return NumberShape::kDate;
  if (id == 22) return NumberShape::kDateTime;
  if ((id >= 18 && id <= 21) || (id >= 45 && id <= 47)) return NumberShape::kDuration;
  return NumberShape::kNumber;
}

// The shape of numbers in each cell style.
std::vector<NumberShape> StyleShapes(zip_t* archive) {
  std::vector<NumberShape> shapes;
  const std::optional<std::string> text = ZipEntry(archive, "xl/styles.xml");
  if (!text) return shapes;
  Doc doc = ParseXml(*text);
  if (!doc) return shapes;
  const xmlNode* root = xmlDocGetRootElement(doc.get());
  std::map<size_t, NumberShape> formats;
  if (const xmlNode* numFmts = FindDescendant(root, "numFmts")) {
    ForChildren(numFmts, "numFmt", [&](const xmlNode* format) {
      if (auto id = NumberIn(Attribute(format, "numFmtId"))) {
        formats[*id] = ShapeOfFormat(Attribute(format, "formatCode").value_or(""));
      }
    });
  }
  // The "s" of a cell is an index into the children of cellXfs, so each xf must add exactly one
  // shape, even one without a usable id (taken as 0, a plain number).
  if (const xmlNode* xfs = FindDescendant(root, "cellXfs")) {
    ForChildren(xfs, "xf", [&](const xmlNode* xf) {
      const size_t id = NumberIn(Attribute(xf, "numFmtId")).value_or(0);
      const auto custom = formats.find(id);
      // A format the workbook defines goes before the built-in meaning of its id.
      shapes.push_back(custom != formats.end() ? custom->second : ShapeOfBuiltIn(id));
    });
  }
  return shapes;
}

// A text with its escapes "_xHHHH_" (a UTF-16 unit: control characters,
// "_x005F_" for a '_' before such a form) undone.
std::string WithoutUnitEscapes(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); i++) {
    unsigned unit = 0;
    // All four characters must be hex digits, as from_chars has to stop right at the closing '_'.
    // "_x0009_" becomes a TAB; "_x005F_x0009_" becomes the text "_x0009_", because the scan goes
    // on behind the first escape and does not look at the result again.
    if (text.compare(i, 2, "_x") == 0 && i + 6 < text.size() && text[i + 6] == '_' &&
        std::from_chars(text.data() + i + 2, text.data() + i + 6, unit, 16).ptr ==
            text.data() + i + 6) {
      // The unit is written as UTF-8 in one, two or three bytes: 0xE9 gives C3 A9.
      if (unit < 0x80) {
        out.push_back(static_cast<char>(unit));
      } else if (unit < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (unit >> 6)));
        out.push_back(static_cast<char>(0x80 | (unit & 0x3F)));
      } else {
        out.push_back(static_cast<char>(0xE0 | (unit >> 12)));
        out.push_back(static_cast<char>(0x80 | ((unit >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (unit & 0x3F)));
      }
      // Six here and one from the loop pass the seven characters of the escape.
      i += 6;
    } else {
      out.push_back(text[i]);
    }
  }
  return out;
}

// A shared or inline string: its text runs, without phonetic hints.
std::string RunsText(const xmlNode* node) {
  std::string text;
  for (const xmlNode* child = node->children; child != nullptr; child = child->next) {
    // Text sits in "t" either directly or inside a run, so other elements are searched in turn and
    // the pieces joined in order.
    if (Is(child, "t")) {
      text += WithoutUnitEscapes(NodeText(child));
    } else if (child->type == XML_ELEMENT_NODE && !Is(child, "rPh")) {
      text += RunsText(child);
    }
  }
  return text;
}

std::vector<std::string> SharedStrings(zip_t* archive) {
  std::vector<std::string> strings;
  const std::optional<std::string> text = ZipEntry(archive, "xl/sharedStrings.xml");
  if (!text) return strings;
  Doc doc = ParseXml(*text);
  if (!doc) return strings;
  // Cells refer to these strings by position, so an item without text still takes its place.
  ForChildren(xmlDocGetRootElement(doc.get()), "si",
              [&](const xmlNode* item) { strings.push_back(RunsText(item)); });
  return strings;
}

// The column of a reference such as "AB12", from 0.
std::optional<size_t> ColumnOf(const std::string& reference) {
  size_t column = 0, letters = 0;
  // Letters count as digits from 1 to 26: for "AB", 1 * 26 + 2 = 28, so column 27. More than three
  // letters are refused, which keeps the row that PutCell grows small.
  for (char c : reference) {
    if (c < 'A' || c > 'Z') break;
    column = column * 26 + static_cast<size_t>(c - 'A' + 1);
    letters++;
  }
  if (letters == 0 || letters > 3) return std::nullopt;
  return column - 1;
}

SheetCell XlsxCell(const xmlNode* cell, const std::vector<std::string>& strings,
                   const std::vector<NumberShape>& shapes) {
  const std::string type = Attribute(cell, "t").value_or("n");
  const xmlNode* valueNode = FindDescendant(cell, "v");
  // Must come before the test for a missing "v", since an inline string keeps its text in "is".
  if (type == "inlineStr") {
    const xmlNode* inlineText = FindDescendant(cell, "is");
    return inlineText != nullptr ? SheetTextCell(RunsText(inlineText)) : SheetCell{};
  }
  // A cell that only carries a style has no "v" and so no value.
  if (valueNode == nullptr) return {};
  const std::string value = NodeText(valueNode);
  if (type == "s") {
    const std::optional<size_t> index = NumberIn(value);
    if (!index || *index >= strings.size()) return {};
    return SheetTextCell(strings[*index]);
  }
  if (type == "b") return {SheetCellKind::kBoolean, value == "1" ? 1.0 : 0.0, {}};
  if (type == "d") return IsoDateCell(value);
  // The remaining types, such as a formula's text or an error, keep their value as text.
  if (type != "n") return SheetTextCell(value);
  const size_t style = NumberIn(Attribute(cell, "s")).value_or(0);
  const NumberShape shape = style < shapes.size() ? shapes[style] : NumberShape::kNumber;
  const double number = std::strtod(value.c_str(), nullptr);
  switch (shape) {
    case NumberShape::kDate: return SerialDateCell(number, false);
    case NumberShape::kDateTime: return SerialDateCell(number, true);
    // The sheet counts in days and the cell in seconds: 1.5 becomes 129600.
    case NumberShape::kDuration: return {SheetCellKind::kDuration, number * 86400, {}};
    case NumberShape::kNumber: break;
  }
  return NumberTextCell(value);
}

bool ReadXlsx(zip_t* archive, std::vector<Sheet>* sheets, std::string* problem) {
  const std::optional<std::string> workbookText = ZipEntry(archive, "xl/workbook.xml");
  const std::optional<std::string> relsText = ZipEntry(archive, "xl/_rels/workbook.xml.rels");
  Doc workbook = workbookText ? ParseXml(*workbookText) : nullptr;
  Doc rels = relsText ? ParseXml(*relsText) : nullptr;
  if (!workbook || !rels) {
    *problem = "not a readable .xlsx workbook";
    return false;
  }
  // Relationship ids lead from a sheet's entry in the workbook to its part. Targets are relative
  // to xl/ unless they begin with '/': both "worksheets/sheet1.xml" and
  // "/xl/worksheets/sheet1.xml" name the entry "xl/worksheets/sheet1.xml".
  std::map<std::string, std::string> targets;
  ForChildren(xmlDocGetRootElement(rels.get()), "Relationship", [&](const xmlNode* rel) {
    std::string target = Attribute(rel, "Target").value_or("");
    target = target.starts_with('/') ? target.substr(1) : "xl/" + target;
    targets[Attribute(rel, "Id").value_or("")] = target;
  });
  const std::vector<std::string> strings = SharedStrings(archive);
  const std::vector<NumberShape> shapes = StyleShapes(archive);
  const xmlNode* list = FindDescendant(xmlDocGetRootElement(workbook.get()), "sheets");
  if (list == nullptr) return true;
  bool ok = true;
  ForChildren(list, "sheet", [&](const xmlNode* entry) {
    // ForChildren cannot stop early, so after a failure the remaining sheets are passed over here,
    // and *problem keeps the first reason.
    if (!ok) return;
    Sheet sheet{Attribute(entry, "name").value_or(""), {}};
    const std::optional<std::string> text = ZipEntry(archive, targets[Attribute(entry, "id").value_or("")]);
    Doc doc = text ? ParseXml(*text) : nullptr;
    if (!doc) {
      *problem = "sheet " + sheet.name + " cannot be read";
      ok = false;
      return;
    }
    const xmlNode* data = FindDescendant(xmlDocGetRootElement(doc.get()), "sheetData");
    size_t line = 0;
    if (data != nullptr) {
      ForChildren(data, "row", [&](const xmlNode* rowNode) {
        SheetRow row;
        // Rows and cells may leave out their reference; each then follows the one before it. After
        // "A1" and "C1", a cell without one lands in column 3.
        row.line = NumberIn(Attribute(rowNode, "r")).value_or(line + 1);
        line = row.line;
        size_t next = 0;
        ForChildren(rowNode, "c", [&](const xmlNode* cell) {
          const std::optional<std::string> reference = Attribute(cell, "r");
          const size_t column = reference ? ColumnOf(*reference).value_or(next) : next;
          next = column + 1;
          PutCell(&row, column, XlsxCell(cell, strings, shapes));
        });
        sheet.rows.push_back(std::move(row));
      });
    }
    sheets->push_back(std::move(sheet));
  });
  return ok;
}

// --- OpenDocument ---

void AppendOdsText(const xmlNode* node, std::string* text) {
  for (const xmlNode* child = node->children; child != nullptr; child = child->next) {
    if (child->type == XML_TEXT_NODE || child->type == XML_CDATA_SECTION_NODE) {
      text->append(reinterpret_cast<const char*>(child->content));
    } else if (Is(child, "s")) {
      text->append(NumberIn(Attribute(child, "c")).value_or(1), ' ');
    } else if (Is(child, "tab")) {
      text->push_back('\t');
    } else if (Is(child, "line-break")) {
      text->push_back('\n');
    } else if (child->type == XML_ELEMENT_NODE && !Is(child, "annotation")) {
      AppendOdsText(child, text);
    }
  }
}

SheetCell OdsCell(const xmlNode* cell) {
  // Typed cells are read from their attributes, which hold the exact value, and not from the
  // paragraphs, which hold it as displayed.
  const std::string type = Attribute(cell, "value-type").value_or("");
  if (type == "float" || type == "percentage" || type == "currency") {
    return NumberTextCell(Attribute(cell, "value").value_or(""));
  }
  if (type == "boolean") {
    return {SheetCellKind::kBoolean, Attribute(cell, "boolean-value") == "true" ? 1.0 : 0.0, {}};
  }
  if (type == "date") return IsoDateCell(Attribute(cell, "date-value").value_or(""));
  if (type == "time") return IsoDurationCell(Attribute(cell, "time-value").value_or(""));
  std::string text;
  bool first = true;
  ForChildren(cell, "p", [&](const xmlNode* paragraph) {
    if (!first) text.push_back('\n');
    first = false;
    AppendOdsText(paragraph, &text);
  });
  // No paragraph means no value, unless the cell says it is a string: then it is an empty text.
  if (first && type != "string") return {};
  return SheetTextCell(text);
}

// Walks the rows in order and calls itself for groups and header rows. The line count is shared
// through the pointer, so numbering runs on across the groups.
bool AddOdsRows(const xmlNode* parent, Sheet* sheet, size_t* line, std::string* problem) {
  for (const xmlNode* child = parent->children; child != nullptr; child = child->next) {
    if (Is(child, "table-header-rows") || Is(child, "table-rows") ||
        Is(child, "table-row-group")) {
      if (!AddOdsRows(child, sheet, line, problem)) return false;
      continue;
    }
    if (!Is(child, "table-row")) continue;
    SheetRow row;
    size_t column = 0;
    for (const xmlNode* cell = child->children; cell != nullptr; cell = cell->next) {
      if (!Is(cell, "table-cell") && !Is(cell, "covered-table-cell")) continue;
      const size_t repeat = NumberIn(Attribute(cell, "number-columns-repeated")).value_or(1);
      SheetCell value = Is(cell, "table-cell") ? OdsCell(cell) : SheetCell{};
      // The limit holds for cells with a value only. Empty ones often repeat to the sheet's edge
      // and merely move the column on, as do cells covered by a merged one.
      if (value.kind != SheetCellKind::kEmpty) {
        if (repeat > 16384) {
          *problem = "a cell repeated " + std::to_string(repeat) + " times";
          return false;
        }
        for (size_t r = 0; r < repeat; r++) PutCell(&row, column + r, value);
      }
      column += repeat;
    }
    const size_t repeat = NumberIn(Attribute(child, "number-rows-repeated")).value_or(1);
    row.line = *line + 1;
    *line += repeat;
    // Rows without values are counted in *line but not stored, so a long repeated filler at the
    // sheet's end costs nothing.
    if (row.cells.empty()) continue;
    // Testing repeat by itself first keeps the sum from overflowing.
    if (repeat > kMostRows || sheet->rows.size() + repeat > kMostRows) {
      *problem = "more rows than a sheet holds";
      return false;
    }
    for (size_t r = 0; r < repeat; r++) {
      sheet->rows.push_back(row);
      sheet->rows.back().line = row.line + r;
    }
  }
  return true;
}

bool ReadOds(zip_t* archive, std::vector<Sheet>* sheets, std::string* problem) {
  const std::optional<std::string> text = ZipEntry(archive, "content.xml");
  Doc doc = text ? ParseXml(*text) : nullptr;
  const xmlNode* spreadsheet = doc ? FindDescendant(xmlDocGetRootElement(doc.get()), "spreadsheet")
                                   : nullptr;
  if (spreadsheet == nullptr) {
    *problem = "not a readable .ods spreadsheet";
    return false;
  }
  // Only direct children are taken, so a table nested deeper in the document is not mistaken for a
  // sheet.
  for (const xmlNode* table = spreadsheet->children; table != nullptr; table = table->next) {
    if (!Is(table, "table")) continue;
    Sheet sheet{Attribute(table, "name").value_or(""), {}};
    size_t line = 0;
    if (!AddOdsRows(table, &sheet, &line, problem)) return false;
    sheets->push_back(std::move(sheet));
  }
  return true;
}

// --- the table ---

bool IsTableSheet(const std::string& name, size_t number) {
  return name == "Table " + std::to_string(number);
}

// Adds one sheet's rows to the table. columnOf is shared by all sheets and maps a name to its
// place in table->names, so a name met again reuses its column: headings File, A, B and then File,
// B, C give the names A, B, C, and the second sheet's columns map to 1 and 2.
bool AddSheet(const Sheet& sheet, std::map<std::string, size_t>* columnOf, ReadTable* table,
              std::string* problem) {
  const std::string where = sheet.name + ": ";
  if (sheet.rows.empty() || sheet.rows[0].cells.empty() ||
      SheetCellText(sheet.rows[0].cells[0]) != kFileColumnName) {
    *problem = where + "the heading does not begin with " + kFileColumnName;
    return false;
  }
  const SheetRow& heading = sheet.rows[0];
  std::vector<std::optional<size_t>> columns(heading.cells.size());
  for (size_t c = 1; c < heading.cells.size(); c++) {
    const std::string name = SheetCellText(heading.cells[c]);
    // A column with an empty heading stays nullopt; it is allowed as long as no cell below it has
    // a value.
    if (name.empty()) continue;
    auto [at, added] = columnOf->emplace(name, table->names.size());
    if (added) table->names.push_back(name);
    columns[c] = at->second;
  }
  for (size_t r = 1; r < sheet.rows.size(); r++) {
    const SheetRow& row = sheet.rows[r];
    ReadTable::Row read;
    read.line = row.line;
    read.file = row.cells.empty() ? "" : SheetCellText(row.cells[0]);
    for (size_t c = 1; c < row.cells.size(); c++) {
      if (row.cells[c].kind == SheetCellKind::kEmpty) continue;
      if (c >= columns.size() || !columns[c]) {
        *problem = where + "row " + std::to_string(row.line) + " has a cell outside the heading";
        return false;
      }
      // Rows grow only as far as needed here, since later sheets may add names; ReadSheetTable
      // brings them all to full length at the end.
      if (read.cells.size() <= *columns[c]) read.cells.resize(*columns[c] + 1);
      read.cells[*columns[c]] = SheetCellText(row.cells[c]);
    }
    table->rows.push_back(std::move(read));
  }
  return true;
}

}  // namespace

// Compares the ending exactly, so upper-case endings do not match.
bool IsSheetTablePath(const std::string& path) {
  return path.ends_with(".xlsx") || path.ends_with(".ods");
}

std::string SheetCellText(const SheetCell& cell) {
  switch (cell.kind) {
    case SheetCellKind::kEmpty: return {};
    case SheetCellKind::kText:
    case SheetCellKind::kDate: return cell.text;
    case SheetCellKind::kBoolean: return cell.number != 0 ? "true" : "false";
    case SheetCellKind::kDateTime: {
      // The seconds' fraction to milliseconds (what a day number keeps),
      // without trailing zeros.
      if (cell.text.size() < 19) return cell.text;
      const double fraction = cell.text.size() > 20 ? std::strtod(cell.text.c_str() + 19, nullptr) : 0;
      // Capped at 999 because .9996 would round to 1000 and spill into the seconds.
      const int64_t micros = std::min<int64_t>(std::llround(fraction * 1e3), 999) * 1000;
      // atoll stops at the ':' or '.' behind each part, so fixed offsets suffice:
      // "2024-01-02T03:04:05.500" comes out as "2024-01-02T03:04:05.5".
      const int64_t clock = (std::atoll(cell.text.c_str() + 11) * 3600 +
                             std::atoll(cell.text.c_str() + 14) * 60 +
                             std::atoll(cell.text.c_str() + 17)) * 1000000 + micros;
      return cell.text.substr(0, 11) + ClockText(clock);
    }
    case SheetCellKind::kDuration: {
      // Rounds the size to whole seconds and puts the sign back unless nothing is left: -0.4 gives
      // "0:00:00". Hours are not wrapped at a day, so 129600 gives "36:00:00".
      const int64_t seconds = std::llround(std::fabs(cell.number));
      return std::string(cell.number < 0 && seconds != 0 ? "-" : "") +
             std::to_string(seconds / 3600) + ":" + TwoDigits(static_cast<unsigned>(seconds / 60 % 60)) +
             ":" + TwoDigits(static_cast<unsigned>(seconds % 60));
    }
    case SheetCellKind::kNumber: {
      const double number = cell.number;
      // Whole numbers go through an integer because to_chars takes the shorter form and would
      // write 1000000 as "1e+06".
      if (std::isfinite(number) && number == std::floor(number) &&
          std::fabs(number) <= static_cast<double>(kLargestExactInteger)) {
        return std::to_string(static_cast<int64_t>(number));
      }
      char digits[32];
      // The shortest digits that read back as the same double, so 0.1 stays "0.1"; 32 characters
      // are enough for any of them.
      const auto end = std::to_chars(digits, digits + sizeof digits, number).ptr;
      return std::string(digits, end);
    }
  }
  return {};
}

bool ReadSheetTable(const std::string& path, ReadTable* table, std::string* problem) {
  int error = 0;
  std::unique_ptr<zip_t, ZipCloser> archive(zip_open(path.c_str(), ZIP_RDONLY, &error));
  if (!archive) {
    zip_error_t reason;
    zip_error_init_with_code(&reason, error);
    *problem = std::string("not a spreadsheet package: ") + zip_error_strerror(&reason);
    zip_error_fini(&reason);
    return false;
  }
  std::vector<Sheet> sheets;
  // What the package contains decides the format, not the ending of the path.
  const bool isXlsx = zip_name_locate(archive.get(), "xl/workbook.xml", 0) >= 0;
  if (!(isXlsx ? ReadXlsx(archive.get(), &sheets, problem)
               : ReadOds(archive.get(), &sheets, problem))) {
    return false;
  }
  std::map<std::string, size_t> columnOf;
  size_t number = 1;
  for (const Sheet& sheet : sheets) {
    // The number moves on only after a match, so sheets count in the order Table 1, Table 2 and so
    // on, and any other sheet is passed over.
    if (!IsTableSheet(sheet.name, number)) continue;
    if (!AddSheet(sheet, &columnOf, table, problem)) return false;
    number++;
  }
  if (number == 1) {
    *problem = "no sheet named Table 1";
    return false;
  }
  // Only now are all names known. Rows from earlier sheets get nullopt for names that came later,
  // so each row ends up with one cell per name.
  for (ReadTable::Row& row : table->rows) row.cells.resize(table->names.size());
  return true;
}
