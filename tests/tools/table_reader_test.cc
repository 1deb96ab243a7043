// The readers apply takes tables with, and the one-line form of its plan:
// separators read off a heading, the export's quoting and JSON escapes
// undone, malformed tables refused.
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tools/JsonTableReader.h"
#include "tools/ToolText.h"
#include "tools/SeparatedTableReader.h"

namespace {

using Cells = std::vector<std::optional<std::string>>;

// One table that must be accepted. Only the heading's names and the first row are compared, so a
// wrong later row would pass unnoticed.
struct TableCase {
  // Becomes part of the test's name, so it must be unique among the cases and hold only letters,
  // digits and underscores.
  const char* label;
  std::string text;
  std::vector<std::string> names;
  std::string file;  // of the first row
  // An empty optional means no value: the export's lone space, nothing between two separators and
  // a row that ends early all read back that way.
  Cells cells;       // of the first row
};

class SeparatedTableTest : public testing::TestWithParam<TableCase> {};

TEST_P(SeparatedTableTest, ReadsTheSeparatorOffTheHeadingAndUndoesTheQuoting) {
  const TableCase& c = GetParam();
  ReadTable table;
  std::string problem;
  // Passing no separator makes the reader find it: "File--A--B" has to yield "--", so that "a-b"
  // in the row stays one cell.
  ASSERT_TRUE(ReadSeparatedTable(c.text, std::nullopt, &table, &problem)) << problem;
  EXPECT_EQ(table.names, c.names);
  // Stops here on an empty table, since rows[0] below would be out of bounds.
  ASSERT_FALSE(table.rows.empty());
  EXPECT_EQ(table.rows[0].file, c.file);
  EXPECT_EQ(table.rows[0].cells, c.cells);
}

// The byte order mark is a literal of its own because a hex escape takes every hex digit after it,
// and would swallow the F of "File".
INSTANTIATE_TEST_SUITE_P(
    Tables, SeparatedTableTest,
    testing::Values(
        TableCase{"Tab", "File\tA\tB\nf\t1\t ", {"A", "B"}, "f", {"1", std::nullopt}},
        TableCase{"CommaCrLf", "File,A,B\r\nf,,x\r\n", {"A", "B"}, "f", {std::nullopt, "x"}},
        TableCase{"CommaSpace", "File, A, B\nf, 1, 2", {"A", "B"}, "f", {"1", "2"}},
        TableCase{"DoubleDash", "File--A--B\nf--a-b--c", {"A", "B"}, "f", {"a-b", "c"}},
        TableCase{"Letters", "FilexAxB\nfx1x2", {"A", "B"}, "f", {"1", "2"}},
        TableCase{"QuotedAcrossLines", "File\tA\n\"a\tb\nc\"\t\"x \"\"q\"\"\r\"",
                  {"A"}, "a\tb\nc", {"x \"q\"\r"}},
        TableCase{"ShortRow", "File\tA\tB\nf\t1", {"A", "B"}, "f", {"1", std::nullopt}},
        TableCase{"NotUtf8", "File\tA\ncaf\xe9\t\xff", {"A"}, "caf\xe9", {"\xff"}},
        TableCase{"SpreadsheetBom", "\xEF\xBB\xBF" "File,A\nf,1", {"A"}, "f", {"1"}}),
    [](const testing::TestParamInfo<TableCase>& info) { return info.param.label; });

TEST(SeparatedTableTest, RefusesWhatTheExportNeverWrites) {
  // In order: a heading without File, an unclosed quote, text after a closing quote, more cells
  // than names, no text. A row with too few cells is accepted, as ShortRow shows.
  for (const char* text : {"Name\tA\nf\t1", "File\tA\n\"f\t1", "File\tA\n\"f\"x\t1",
                           "File\tA\nf\t1\t2", ""}) {
    ReadTable table;
    std::string problem;
    EXPECT_FALSE(ReadSeparatedTable(text, std::nullopt, &table, &problem)) << text;
    EXPECT_FALSE(problem.empty()) << text;
  }
}

TEST(JsonTableTest, UndoesTheExportsEscapesAndKeepsNumbersAsWritten) {
  ReadTable table;
  std::string problem;
  ASSERT_TRUE(ReadJsonTable(
      "[\n{\"file\": \"a\\tb\", \"attributes\": {\"Year\": 1998, "
      "\"T\": \"caf\\udce9 \\u00e9 \\ud83d\\ude00\"}},\n"
      "{\"attributes\": {\"On\": true, \"T\": null}, \"file\": \"c\"}\n]\n",
      &table, &problem))
      << problem;
  // Names keep the order of first appearance across rows, so On, first met in the second row,
  // comes last and is empty in the first.
  EXPECT_EQ(table.names, (std::vector<std::string>{"Year", "T", "On"}));
  ASSERT_EQ(table.rows.size(), 2u);
  EXPECT_EQ(table.rows[0].file, "a\tb");
  EXPECT_EQ(table.rows[0].cells, (Cells{"1998", "caf\xe9 \xc3\xa9 \xf0\x9f\x98\x80", std::nullopt}));
  EXPECT_EQ(table.rows[1].cells, (Cells{std::nullopt, std::nullopt, "true"}));
}

TEST(JsonTableTest, RefusesWhatTheExportNeverWrites) {
  for (const char* text :
       {"{}", "[{\"attributes\": {\"A\": 1}}]",
        "[{\"file\": \"f\", \"attributes\": {\"A\": [1]}}]",
        "[{\"file\": \"f\", \"attributes\": [1]}]", "[{\"File\": \"f\", \"A\": 1}]",
        "[{\"file\": \"f\"} x", "[{\"file\": \"\\ud800\"}]", "[{\"file\": \"f\"}] tail",
        "[{\"file\": \"a\nb\"}]"}) {
    ReadTable table;
    std::string problem;
    EXPECT_FALSE(ReadJsonTable(text, &table, &problem)) << text;
    EXPECT_FALSE(problem.empty()) << text;
  }
}

TEST(TerminalTextTest, ShowsEveryByteOnOneLine) {
  // Strings rather than char pointers, because one case holds a nul; its explicit length of 13
  // keeps the bytes after it.
  const struct {
    std::string bytes, shown;
  } cases[] = {
      {"plain text", "plain text"},
      {"a\tb\nc\rd", "a\\tb\\nc\\rd"},
      {"back\\slash", "back\\\\slash"},
      {std::string("nul\0esc\x1b del\x7f", 13), "nul\\x00esc\\e del\\x7f"},
      {"caf\xc3\xa9 caf\xe9 \xff", "caf\xc3\xa9 caf\\xe9 \\xff"},
      {"\xe2\x80\xae", "\xe2\x80\xae"},
  };
  for (const auto& c : cases) EXPECT_EQ(TerminalText(c.bytes), c.shown) << c.shown;
}

}  // namespace
