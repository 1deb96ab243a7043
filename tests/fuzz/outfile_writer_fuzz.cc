// The outfile writer on tables of any cell texts, in both formats.
//
// The real writer of the in-process application writes a real file, which
// is then read back: separated values with a strict RFC 4180 reader (any
// separator text without quotes or line ends), which must give exactly the
// table's cells; the HTML table by its own frame texts, where every cell
// must be escaped so that no '<' of outside text is left, and unescape to
// the cell. The path in the HTML title is checked the same way.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "app/mytbtApp.h"
#include "platform/app/LaunchRole.h"
#include "platform/interface/headless/HeadlessDisplay.h"
#include "tests/faults/SeparatedValues.h"
#include "tests/fuzz/FuzzCheck.h"
#include "tests/fuzz/FuzzInput.h"
#include "tests/fuzz/FuzzScratch.h"

namespace {

constexpr int kSeparatedValues = 1;
constexpr int kHtmlTable = 2;

using Rows = SeparatedRows;

struct Table {
  int format = kSeparatedValues;
  bool listFilenames = true;
  std::string separator = "\t";
  std::string emptyField = " ";
  // Column 0 holds every row; a later column may be shorter (an entry that
  // vanished before Go).
  std::vector<std::vector<std::string>> columns;
};

std::string gDir;
std::string gOutfile;
std::atomic<int> gAlertsShown{0};

bool UsableSeparator(std::string_view separator) {
  return !separator.empty() && separator.find_first_of("\"\r\n") == std::string_view::npos;
}

Table TableFrom(FuzzInput& input) {
  Table table;
  const uint8_t flags = input.Byte();
  table.format = (flags & 1) ? kHtmlTable : kSeparatedValues;
  table.listFilenames = (flags & 2) != 0;
  const bool shortColumns = (flags & 4) != 0;
  if (table.format == kSeparatedValues) {
    const std::string_view separator = input.Text(4);
    if (UsableSeparator(separator)) table.separator = separator;
    table.emptyField = input.Text(4);
  }
  const size_t columnCount = 1 + input.Below(3);
  const size_t rowCount = 1 + input.Below(4);
  for (size_t k = 0; k < columnCount; k++) {
    size_t cells = rowCount;
    if (k > 0 && shortColumns) cells -= input.Below(rowCount - 1);
    std::vector<std::string>& column = table.columns.emplace_back();
    for (size_t r = 0; r < cells; r++) column.emplace_back(input.Text(24));
  }
  return table;
}

// The table as a reader of the file must see it: the written columns, and
// the empty-field text where a column lacks a row.
Rows ExpectedRows(const Table& table) {
  Rows rows(table.columns[0].size());
  for (size_t k = table.listFilenames ? 0 : 1; k < table.columns.size(); k++) {
    for (size_t r = 0; r < rows.size(); r++) {
      const std::vector<std::string>& column = table.columns[k];
      rows[r].push_back(r < column.size() ? column[r] : table.emptyField);
    }
  }
  return rows;
}

std::string HtmlUnescaped(std::string_view text) {
  static constexpr std::pair<std::string_view, char> kEntities[] = {
      {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}};
  std::string plain;
  for (size_t i = 0; i < text.size();) {
    bool replaced = false;
    for (const auto& [entity, c] : kEntities) {
      if (text.substr(i).starts_with(entity)) {
        plain += c;
        i += entity.size();
        replaced = true;
        break;
      }
    }
    if (!replaced) plain += text[i++];
  }
  return plain;
}

// Outside text in the page: no markup of its own, and it unescapes to itself.
void CheckEscaped(std::string_view written, std::string_view cell) {
  Check(written.find_first_of("<>\"") == std::string_view::npos,
        "outside text in the page holds no markup");
  Check(HtmlUnescaped(written) == cell, "outside text in the page unescapes to itself");
}

std::vector<std::string_view> SplitAll(std::string_view text, std::string_view separator) {
  std::vector<std::string_view> parts;
  for (size_t start = 0;;) {
    const size_t end = text.find(separator, start);
    parts.push_back(text.substr(start, end == std::string_view::npos ? end : end - start));
    if (end == std::string_view::npos) return parts;
    start = end + separator.size();
  }
}

void CheckHtml(std::string_view text, const Table& table) {
  const std::string_view header = tbtApp->headerString.Std();
  const std::string_view footer = tbtApp->footerString.Std();
  Check(text.starts_with(header) && text.ends_with(footer) &&
            text.size() >= header.size() + footer.size(),
        "the page starts with its header and ends with its footer");
  text = text.substr(header.size(), text.size() - header.size() - footer.size());
  const Rows expected = ExpectedRows(table);
  const std::vector<std::string_view> rows = SplitAll(text, tbtApp->rowSepChars.Std());
  Check(rows.size() == expected.size(), "the page has one row per table row");
  const size_t firstColumn = table.listFilenames ? 0 : 1;
  for (size_t r = 0; r < rows.size(); r++) {
    if (expected[r].empty()) {
      Check(rows[r].empty(), "a row without columns is empty");
      continue;
    }
    const std::vector<std::string_view> cells = SplitAll(rows[r], tbtApp->sepChars.Std());
    Check(cells.size() == expected[r].size(), "a row has one cell per written column");
    for (size_t c = 0; c < cells.size(); c++) {
      const bool valueCell = r > 0 && firstColumn + c > 0;
      // The empty-field text is the format's own markup; a value equal to
      // it cannot be told from a missing one.
      if (valueCell && expected[r][c] == table.emptyField && cells[c] == table.emptyField)
        continue;
      CheckEscaped(cells[c], expected[r][c]);
    }
  }
}

void CheckHtmlTitle(std::string_view path) {
  if (tbtApp->outfilePath.SetTo(std::string(path).c_str()) != B_OK) return;
  tbtApp->SetFormat(kHtmlTable);
  const std::string_view header = tbtApp->headerString.Std();
  const size_t open = header.find("<TITLE>");
  const size_t close = header.find("</TITLE>");
  Check(open != std::string_view::npos && close != std::string_view::npos && open < close,
        "the page has one title");
  const size_t start = open + std::string_view("<TITLE>").size();
  CheckEscaped(header.substr(start, close - start), tbtApp->outfilePath.Path());
}

void Write(const Table& table) {
  tbtApp->outfilePath.SetTo(gOutfile.c_str());
  tbtApp->SetFormat(table.format);
  if (table.format == kSeparatedValues) {
    tbtApp->sepChars = BString(std::string_view(table.separator));
    tbtApp->emptyChars = BString(std::string_view(table.emptyField));
  }
  tbtApp->listFilenames = table.listFilenames;
  for (const std::vector<std::string>& column : table.columns) {
    std::vector<BString*>& cells = tbtApp->attrVector.emplace_back();
    for (const std::string& cell : column) cells.push_back(new BString(std::string_view(cell)));
  }
  const int alertsBefore = gAlertsShown.load();
  tbtApp->CopyVectorToOutfile();
  Check(gAlertsShown.load() == alertsBefore, "a table writes into a writable file");
  for (std::vector<BString*>& column : tbtApp->attrVector) {
    for (BString* cell : column) delete cell;
  }
  tbtApp->attrVector.clear();
}

std::string ReadOutfile() {
  std::ifstream in(gOutfile, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Answers every alert, as a user would, so that a failing writer shows up
// as a broken property rather than a hang.
void AnswerAlerts() {
  while (true) {
    AlertState alert;
    if (!HeadlessDisplay::Get().WaitForAlert(&alert, 1000000)) continue;
    gAlertsShown++;
    HeadlessDisplay::Get().AnswerAlert(alert.id, 0);
  }
}

void PrintQuoted(std::string_view text) {
  std::fputc('[', stderr);
  for (unsigned char c : text) {
    if (c >= 0x20 && c < 0x7F && c != '\\') {
      std::fputc(c, stderr);
    } else {
      std::fprintf(stderr, "\\x%02X", c);
    }
  }
  std::fputc(']', stderr);
}

// What a broken case wrote, for the report.
void PrintCase(std::string_view written, std::string_view separator, const Rows& expected) {
  std::fputs("separator ", stderr);
  PrintQuoted(separator);
  std::fputs("\nexpected rows:\n", stderr);
  for (const std::vector<std::string>& row : expected) {
    for (const std::string& cell : row) PrintQuoted(cell);
    std::fputc('\n', stderr);
  }
  std::fputs("written ", stderr);
  PrintQuoted(written);
  std::fputc('\n', stderr);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // A memory file system where there is one: each input writes a file.
  std::error_code error;
  const std::filesystem::path base = std::filesystem::is_directory("/dev/shm", error)
                                         ? std::filesystem::path("/dev/shm")
                                         : std::filesystem::temp_directory_path();
  gDir = ScratchFolder(base, "tbt-fuzz-writer");
  gOutfile = gDir + "/outfile";
  setenv("XDG_RUNTIME_DIR", gDir.c_str(), 1);
  SetLaunchRoleForTesting(LaunchRole::kInProcess);
  tbtApp = new mytbtApp();  // lives as long as the process
  std::thread(AnswerAlerts).detach();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzInput input(data, size);
  const std::string_view title = input.Text(40);
  Table table = TableFrom(input);
  CheckHtmlTitle(title);

  Write(table);
  const std::string written = ReadOutfile();
  if (table.format == kHtmlTable) {
    table.emptyField = tbtApp->emptyChars.Std();
    CheckHtml(written, table);
    return 0;
  }
  const Rows expected = ExpectedRows(table);
  if (expected[0].empty()) {
    Check(written == std::string(expected.size() - 1, '\n'),
          "with no written column, the file holds only the row separators");
    return 0;
  }
  const std::optional<Rows> read = ReadSeparatedValues(written, table.separator);
  if (!read || *read != expected) PrintCase(written, table.separator, expected);
  Check(read.has_value(), "the separated values parse");
  Check(*read == expected, "the separated values parse back to exactly the table's cells");
  return 0;
}
