/*
 * Parses a JSON array of file objects into a table in one forward pass, without building a JSON
 * tree. JsonScanner holds the position and the first problem; ReadJsonTable drives it token by
 * token and turns attribute names into columns as they turn up. Rows and columns are kept
 * rectangular throughout, so a name first met in a late object also widens the rows before it.
 * After a failure the table may still hold the rows read up to then.
 */
#include "tools/JsonTableReader.h"

#include <map>
#include <optional>

namespace {

// Puts one code point into 1 to 4 bytes, six bits to each continuation byte: 0xE9 becomes C3 A9.
// It checks nothing, so UnicodeEscape has to keep lone surrogates away from it.
void AppendUtf8(std::string& out, unsigned code) {
  if (code < 0x80) {
    out.push_back(static_cast<char>(code));
  } else if (code < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (code >> 6)));
    out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
  } else if (code < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (code >> 12)));
    out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (code >> 18)));
    out.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
  }
}

// A cursor over the text, which is viewed and not copied, so it must outlive the scanner. String
// and Value return false only after Fail has recorded a problem; a false from Take or AtEnd
// records nothing and leaves it to the caller to decide whether that is an error.
class JsonScanner {
 public:
  explicit JsonScanner(std::string_view text) : fText(text) {}

  bool Fail(const std::string& what) {
    // The first problem is kept, as later ones may only follow from it.
    if (fProblem.empty()) fProblem = "line " + std::to_string(Line()) + ": " + what;
    return false;
  }
  const std::string& Problem() const { return fProblem; }

  void SkipSpace() {
    while (fPos < fText.size() && (fText[fPos] == ' ' || fText[fPos] == '\t' ||
                                   fText[fPos] == '\n' || fText[fPos] == '\r')) {
      fPos++;
    }
  }
  // White space is skipped even when another character follows, so a failed Take can be followed
  // by a Take of something else. String must not use it past the opening quote, or blanks in the
  // text would be lost.
  bool Take(char c) {
    SkipSpace();
    if (fPos < fText.size() && fText[fPos] == c) {
      fPos++;
      return true;
    }
    return false;
  }
  bool AtEnd() {
    SkipSpace();
    return fPos >= fText.size();
  }

  bool String(std::string* out) {
    out->clear();
    if (!Take('"')) return Fail("a string was expected");
    for (;;) {
      if (fPos >= fText.size()) return Fail("a string is not closed");
      // Unsigned, because a signed char would put bytes from 0x80 up below 0x20 and reject them as
      // control bytes.
      const unsigned char c = static_cast<unsigned char>(fText[fPos++]);
      if (c == '"') return true;
      if (c < 0x20) return Fail("a control byte inside a string");
      if (c != '\\') {
        out->push_back(static_cast<char>(c));
        continue;
      }
      if (fPos >= fText.size()) return Fail("a string is not closed");
      const char e = fText[fPos++];
      switch (e) {
        case '"': out->push_back('"'); break;
        case '\\': out->push_back('\\'); break;
        case '/': out->push_back('/'); break;
        case 'b': out->push_back('\b'); break;
        case 'f': out->push_back('\f'); break;
        case 'n': out->push_back('\n'); break;
        case 'r': out->push_back('\r'); break;
        case 't': out->push_back('\t'); break;
        case 'u':
          if (!UnicodeEscape(out)) return false;
          break;
        default:
          return Fail("an unknown escape in a string");
      }
    }
  }

  // A value as cell text: nullopt for null.
  bool Value(std::optional<std::string>* out) {
    SkipSpace();
    if (fPos >= fText.size()) return Fail("a value was expected");
    const char c = fText[fPos];
    if (c == '"') {
      std::string text;
      if (!String(&text)) return false;
      *out = std::move(text);
      return true;
    }
    for (std::string_view word : {"true", "false", "null"}) {
      // Only the prefix is compared; letters left over, as in "nullx", make the caller's next Take
      // fail.
      if (fText.substr(fPos, word.size()) == word) {
        fPos += word.size();
        if (word == "null") {
          out->reset();
        } else {
          *out = std::string(word);
        }
        return true;
      }
    }
    if (c == '-' || (c >= '0' && c <= '9')) {
      // The literal is never converted, so 1.50 stays 1.50 and a long integer loses no digits.
      const size_t start = fPos;
      while (fPos < fText.size() && std::string_view("+-.eE0123456789").find(fText[fPos]) !=
                                        std::string_view::npos) {
        fPos++;
      }
      *out = std::string(fText.substr(start, fPos - start));
      return true;
    }
    return Fail("a value must be a string, number, true, false or null");
  }

 private:
  size_t Line() const {
    size_t line = 1;
    // Counted from the start each time, which costs nothing in a good parse because only Fail asks
    // for it.
    for (size_t i = 0; i < fPos && i < fText.size(); i++) line += fText[i] == '\n';
    return line;
  }

  bool Hex4(unsigned* code) {
    // Checked once here so that the loop can read four characters without testing the end.
    if (fPos + 4 > fText.size()) return Fail("a short \\u escape");
    *code = 0;
    for (int i = 0; i < 4; i++) {
      const char h = fText[fPos++];
      unsigned digit;
      if (h >= '0' && h <= '9') {
        digit = static_cast<unsigned>(h - '0');
      } else if (h >= 'a' && h <= 'f') {
        digit = static_cast<unsigned>(h - 'a' + 10);
      } else if (h >= 'A' && h <= 'F') {
        digit = static_cast<unsigned>(h - 'A' + 10);
      } else {
        return Fail("a bad \\u escape");
      }
      *code = (*code << 4) | digit;
    }
    return true;
  }

  bool UnicodeEscape(std::string* out) {
    unsigned code = 0;
    if (!Hex4(&code)) return false;
    if (code >= 0xD800 && code <= 0xDBFF && fText.substr(fPos, 2) == "\\u") {
      const size_t mark = fPos;
      fPos += 2;
      unsigned low = 0;
      if (!Hex4(&low)) return false;
      if (low >= 0xDC00 && low <= 0xDFFF) {
        AppendUtf8(*out, 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00));
        return true;
      }
      // The second escape is no low half, so it is given back, and the high one is refused below
      // as a lone surrogate.
      fPos = mark;
    }
    if (code >= 0xDC80 && code <= 0xDCFF) {
      out->push_back(static_cast<char>(code & 0xFF));  // a byte that is not UTF-8
      return true;
    }
    if (code >= 0xD800 && code <= 0xDFFF) return Fail("a lone surrogate in a string");
    AppendUtf8(*out, code);
    return true;
  }

  std::string_view fText;
  size_t fPos = 0;
  std::string fProblem;
};

}  // namespace

namespace {
constexpr char kJsonFileKey[] = "file";
constexpr char kJsonAttributesKey[] = "attributes";
}  // namespace

bool ReadJsonTable(std::string_view text, ReadTable* table, std::string* problem) {
  *table = {};
  JsonScanner scanner(text);
  // Name to index in table->names, which is also the index of its cell in each row.
  std::map<std::string, size_t> columns;
  // Used after a comma: scanner.Fail records the problem, then this copies it out and gives the
  // false to return. Where the scanner has already failed, it is called alone.
  auto fail = [&] {
    *problem = scanner.Problem();
    return false;
  };
  if (!scanner.Take('[')) return scanner.Fail("a JSON array was expected"), fail();
  bool first = true;
  while (!scanner.Take(']')) {
    // A comma is required between objects but not before the first. A trailing one fails too,
    // since an object must follow it.
    if (!first && !scanner.Take(',')) return scanner.Fail("',' or ']' was expected"), fail();
    first = false;
    scanner.SkipSpace();
    if (!scanner.Take('{')) return scanner.Fail("an object was expected"), fail();
    ReadTable::Row row;
    // One empty cell for each column known so far; attributes this file lacks simply stay without
    // a value.
    row.cells.resize(table->names.size());
    bool hasFile = false;
    // {"file": PATH, "attributes": {NAME: VALUE, ...}}, the keys in any order.
    auto readAttributes = [&]() {
      if (!scanner.Take('{')) return scanner.Fail("the attributes must be an object"), false;
      bool firstName = true;
      while (!scanner.Take('}')) {
        if (!firstName && !scanner.Take(',')) return scanner.Fail("',' or '}' was expected"), false;
        firstName = false;
        std::string name;
        std::optional<std::string> value;
        if (!scanner.String(&name)) return false;
        if (!scanner.Take(':')) return scanner.Fail("':' was expected"), false;
        if (!scanner.Value(&value)) return false;
        auto [place, added] = columns.emplace(name, table->names.size());
        if (added) {
          table->names.push_back(name);
          // Every row must stay as long as names. If the first file has only A and the second
          // brings B, the first row grows to two cells, and so does the row being read, which is
          // not in the table yet.
          for (ReadTable::Row& earlier : table->rows) earlier.cells.emplace_back();
          row.cells.emplace_back();
        }
        // A name repeated for the same file finds its column again, so the last value wins.
        row.cells[place->second] = std::move(value);
      }
      return true;
    };
    bool firstKey = true;
    while (!scanner.Take('}')) {
      if (!firstKey && !scanner.Take(',')) return scanner.Fail("',' or '}' was expected"), fail();
      firstKey = false;
      std::string key;
      if (!scanner.String(&key)) return fail();
      if (!scanner.Take(':')) return scanner.Fail("':' was expected"), fail();
      if (key == kJsonAttributesKey) {
        if (!readAttributes()) return fail();
        continue;
      }
      std::optional<std::string> value;
      if (!scanner.Value(&value)) return fail();
      // Tested after the value is read, so an unknown key that holds an object or array is
      // reported as a bad value instead.
      if (key != kJsonFileKey) return scanner.Fail("an unknown key: " + key), fail();
      // Only null leaves value empty here.
      if (!value) return scanner.Fail("a file without a path"), fail();
      row.file = std::move(*value);
      hasFile = true;
    }
    if (!hasFile) return scanner.Fail("an object without a file"), fail();
    table->rows.push_back(std::move(row));
  }
  if (!scanner.AtEnd()) return scanner.Fail("text after the array"), fail();
  return true;
}
