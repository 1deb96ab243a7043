/*
 * Fills a ReadTable from separated text, going through it once from front to back. A scanner keeps
 * the position and the line number that all its calls share, so rows come out only in order, the
 * heading first. When the caller gives no separator, candidates are tried on the heading with
 * scanners of their own, which leaves the real one at the start of the text. A scanner holds
 * views, so the text and the separator must outlive it.
 */
#include "tools/SeparatedTableReader.h"

#include <vector>

namespace {

// Ends the run of bytes taken as the separator: in "File; Size" the run is "; ", since 'S' stops
// it.
bool IsNameStart(unsigned char c) {
  return c >= 0x80 || c == '_' || c == '"' || (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') ||
         (c >= 'A' && c <= 'Z');
}

// Reads fields row by row from text, split by one separator.
class FieldScanner {
 public:
  FieldScanner(std::string_view text, std::string_view separator)
      : fText(text), fSeparator(separator) {}

  bool AtEnd() const { return fPos >= fText.size(); }
  size_t Line() const { return fLine; }

  // The next row's fields; false with *problem when it is malformed.
  bool NextRow(std::vector<std::string>* fields, std::string* problem) {
    fields->clear();
    for (;;) {
      std::string field;
      if (fPos < fText.size() && fText[fPos] == '"') {
        if (!QuotedField(&field, problem)) return false;
      } else {
        PlainField(&field);
      }
      fields->push_back(std::move(field));
      // A separator at the very end of the text still gives a last, empty field: "a," yields "a"
      // and "".
      if (fPos >= fText.size()) return true;
      if (fText.compare(fPos, 1, "\n") == 0) {
        fPos++;
        fLine++;
        return true;
      }
      if (fText.compare(fPos, 2, "\r\n") == 0) {
        fPos += 2;
        fLine++;
        return true;
      }
      // Only a quoted field can fail here, as in "a"b with its quotes: PlainField stops at a
      // separator, a row end or the end of the text.
      if (fText.substr(fPos, fSeparator.size()) != fSeparator) {
        *problem = "line " + std::to_string(fLine) + ": text after a closing quote";
        return false;
      }
      fPos += fSeparator.size();
    }
  }

 private:
  void PlainField(std::string* field) {
    size_t end = fText.find('\n', fPos);
    if (end == std::string_view::npos) end = fText.size();
    // The search stops at this row's end, so a separator in a later row cannot stretch the field
    // over the line feed.
    const size_t separator = fText.substr(0, end).find(fSeparator, fPos);
    if (separator != std::string_view::npos) {
      end = separator;
    } else if (end > fPos && end < fText.size() && fText[end - 1] == '\r') {
      end--;  // the CR of a CR LF row end
    }
    field->assign(fText.substr(fPos, end - fPos));
    fPos = end;
  }

  bool QuotedField(std::string* field, std::string* problem) {
    // fLine moves on with each line feed inside the quotes, so the error names the line where the
    // quote opened.
    const size_t startLine = fLine;
    fPos++;
    for (;;) {
      if (fPos >= fText.size()) {
        *problem = "line " + std::to_string(startLine) + ": a quote is not closed";
        return false;
      }
      const char c = fText[fPos++];
      if (c == '"') {
        if (fPos < fText.size() && fText[fPos] == '"') {
          field->push_back('"');
          fPos++;
          continue;
        }
        return true;
      }
      if (c == '\n') fLine++;
      field->push_back(c);
    }
  }

  std::string_view fText;
  std::string_view fSeparator;
  size_t fPos = 0;
  size_t fLine = 1;
};

bool HeadingSplits(std::string_view text, std::string_view separator,
                   std::vector<std::string>* names) {
  FieldScanner scanner(text, separator);
  std::string problem;
  if (!scanner.NextRow(names, &problem)) return false;
  for (const std::string& name : *names) {
    if (name.empty()) return false;
  }
  return true;
}

// The separator the heading shows, or nullopt when none splits it.
std::optional<std::string> SeparatorOfHeading(std::string_view text) {
  size_t after = 0;
  if (text.starts_with("\"File\"")) {
    after = 6;
  } else if (text.starts_with(kFileColumnName)) {
    after = 4;
  } else {
    return std::nullopt;
  }
  const size_t lineEnd = std::min(text.find('\n', after), text.size());
  const std::string_view rest = text.substr(after, lineEnd - after);
  if (rest.empty() || rest == "\r") return std::string("\t");  // a heading of "File" alone
  std::vector<std::string> names;
  size_t run = 0;
  while (run < rest.size() && !IsNameStart(static_cast<unsigned char>(rest[run]))) run++;
  if (run > 0 && HeadingSplits(text, rest.substr(0, run), &names)) {
    return std::string(rest.substr(0, run));
  }
  // Reached when the separator itself starts with a name byte: "FilexAxB" has an empty run, and
  // length 1 gives "x" with the names A and B.
  for (size_t length = 1; length <= rest.size(); length++) {
    if (HeadingSplits(text, rest.substr(0, length), &names)) {
      return std::string(rest.substr(0, length));
    }
  }
  return std::nullopt;
}

}  // namespace

bool ReadSeparatedTable(std::string_view text, const std::optional<std::string>& separator,
                        ReadTable* table, std::string* problem) {
  *table = {};
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);  // a spreadsheet's BOM
  std::optional<std::string> chosen = separator;
  // An empty separator counts as none given, because it would match everywhere and never move the
  // scanner forward.
  if (!chosen || chosen->empty()) chosen = SeparatorOfHeading(text);
  if (!chosen) {
    *problem = "the heading does not begin with a File column";
    return false;
  }
  FieldScanner scanner(text, *chosen);
  std::vector<std::string> fields;
  if (!scanner.NextRow(&fields, problem)) return false;
  if (fields.empty() || fields[0] != kFileColumnName) {
    *problem = "the heading does not begin with a File column";
    return false;
  }
  table->names.assign(fields.begin() + 1, fields.end());
  while (!scanner.AtEnd()) {
    // Taken before the row is read, since quoted line feeds advance the count.
    const size_t line = scanner.Line();
    if (!scanner.NextRow(&fields, problem)) return false;
    if (fields.size() == 1 && fields[0].empty()) continue;  // a blank line
    if (fields.size() > table->names.size() + 1) {
      *problem = "line " + std::to_string(line) + ": more fields than the heading has";
      return false;
    }
    ReadTable::Row row;
    row.line = line;
    row.file = fields[0];
    row.cells.resize(table->names.size());
    for (size_t c = 1; c < fields.size(); c++) {
      if (!fields[c].empty() && fields[c] != " ") row.cells[c - 1] = std::move(fields[c]);
    }
    table->rows.push_back(std::move(row));
  }
  return true;
}
