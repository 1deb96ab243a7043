// The spreadsheet path of an export: the typing of texts that look like
// dates and lengths, typed rows that survive being cut anywhere on their way
// through the stream, and tables longer than a sheet going on in the next
// sheets, each with its header, in real .xlsx and .ods packages.
#include <zip.h>

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "export/ExportStream.h"
#include "export/InputWalk.h"
#include "export/SheetLayout.h"
#include "export/SheetOutput.h"
#include "export/SheetRows.h"
#include "platform/storage/BNode.h"
#include "platform/support/TypeConstants.h"
#include "tests/export/StringSink.h"
#include "tests/support/TempFolder.h"

namespace {

// One stored string and the cell it must become. Durations are given in seconds; where text is
// null, the test does not look at it.
struct TypingCase {
  const char* label;
  const char* value;
  SheetCellKind kind;
  const char* text;  // the cell's text, for text and date kinds
  double number;     // for the others
};

class SheetTypingTest : public testing::TestWithParam<TypingCase> {};

TEST_P(SheetTypingTest, TextsThatReadAsDatesOrLengthsAreTyped) {
  const TypingCase& c = GetParam();
  TempFolder folder("tbt-sheet-typing");
  BNode node(folder.MakeFile("f").c_str());
  // The terminator is stored along with the text. Even the empty text is then a value of one byte:
  // Read finds the attribute, and the empty cell comes from typing it, not from its absence.
  const std::string value = std::string(c.value) + '\0';
  ASSERT_EQ(node.WriteAttr("Value", B_STRING_TYPE, 0, value.data(), value.size()),
            static_cast<ssize_t>(value.size()));
  ValueReader reader;
  ASSERT_TRUE(reader.Read(node, "Value", true));

  const SheetCell cell = TypeSheetCell(reader);

  EXPECT_EQ(cell.kind, c.kind);
  // An empty cell is checked by kind alone: its expected text is null, and comparing a std::string
  // with a null pointer is undefined.
  if (c.kind == SheetCellKind::kDuration) {
    EXPECT_EQ(cell.number, c.number);
  } else if (c.kind != SheetCellKind::kEmpty) {
    EXPECT_EQ(cell.text, c.text);
  }
}

// The clock time is kept as written and the offset dropped: 05:42:10-0330 stays 05:42:10. A comma
// before the fraction becomes a point, and missing seconds become 00. Lengths are counted in
// seconds: 12:34 is 12 * 60 + 34 = 754, and 100:00:01 is 100 * 3600 + 1 = 360001. What breaks the
// rules stays text, unchanged: 29 February 1900 (divisible by 100 but not by 400), hour 24, second
// 60, a one-digit second or a sign.
INSTANTIATE_TEST_SUITE_P(
    Values, SheetTypingTest,
    testing::Values(
        TypingCase{"DateTimeWithZ", "2024-05-18T05:42:10Z", SheetCellKind::kDateTime,
                   "2024-05-18T05:42:10", 0},
        TypingCase{"OffsetWithoutColon", "2024-05-18T05:42:10-0330", SheetCellKind::kDateTime,
                   "2024-05-18T05:42:10", 0},
        TypingCase{"FractionKept", "2024-05-18 05:42:10,25+02", SheetCellKind::kDateTime,
                   "2024-05-18T05:42:10.25", 0},
        TypingCase{"NoSeconds", "2024-05-18T05:42", SheetCellKind::kDateTime,
                   "2024-05-18T05:42:00", 0},
        TypingCase{"LeapDay", "2000-02-29", SheetCellKind::kDate, "2000-02-29", 0},
        TypingCase{"NoLeapDay", "1900-02-29", SheetCellKind::kText, "1900-02-29", 0},
        TypingCase{"BeforeSpreadsheetDays", "1899-12-31", SheetCellKind::kText, "1899-12-31", 0},
        TypingCase{"HourOutOfRange", "2024-05-18T24:00:00", SheetCellKind::kText,
                   "2024-05-18T24:00:00", 0},
        TypingCase{"TextAfterTheDate", "2024-05-18 and more", SheetCellKind::kText,
                   "2024-05-18 and more", 0},
        TypingCase{"BadOffset", "2024-05-18T05:42:10+1", SheetCellKind::kText,
                   "2024-05-18T05:42:10+1", 0},
        TypingCase{"MinutesAndSeconds", "12:34", SheetCellKind::kDuration, nullptr, 754},
        TypingCase{"HoursBeyondADay", "100:00:01", SheetCellKind::kDuration, nullptr, 360001},
        TypingCase{"SecondsOutOfRange", "1:60", SheetCellKind::kText, "1:60", 0},
        TypingCase{"OneDigitSeconds", "1:5", SheetCellKind::kText, "1:5", 0},
        TypingCase{"SignedLength", "-1:05", SheetCellKind::kText, "-1:05", 0},
        TypingCase{"EmptyText", "", SheetCellKind::kEmpty, nullptr, 0}),
    [](const testing::TestParamInfo<TypingCase>& info) { return info.param.label; });

// The rows a SheetRowDecoder gives back for records fed in pieces of `step`.
std::vector<std::vector<SheetCell>> DecodeInPieces(const std::string& records, size_t step) {
  std::vector<std::vector<SheetCell>> rows;
  SheetRowDecoder decoder([&](const std::vector<SheetCell>& row) { rows.push_back(row); });
  // step has to be above zero, or the loop would not advance. The last piece may be shorter, as
  // substr stops at the end of the records.
  for (size_t at = 0; at < records.size(); at += step) {
    decoder.Feed(std::string_view(records).substr(at, step));
  }
  // Records cut short could leave the decoder in the middle of a row, which the rows collected so
  // far would not show.
  EXPECT_TRUE(decoder.AtRowEnd());
  return rows;
}

TEST(SheetRowsTest, RowsSurviveBeingCutAnywhere) {
  TempFolder folder("tbt-sheet-rows");
  const std::string path = folder.MakeFile("song");
  BNode node(path.c_str());
  const int32 year = 1998;
  const double rate = -0.5;
  node.WriteAttr("Year", B_INT32_TYPE, 0, &year, sizeof year);
  node.WriteAttr("Rate", B_DOUBLE_TYPE, 0, &rate, sizeof rate);
  // The length of 3 counts the literal's own null. Neither 0xFF nor 0xFE can occur in UTF-8, so
  // each comes back as U+FFFD, the bytes EF BF BD, in the checks below.
  node.WriteAttr("Title", B_STRING_TYPE, 0, "\xFF\xFE", 3);
  const std::unique_ptr<RowFormat> format = NewSheetRowFormat(true);
  const std::vector<std::string> names = {"Year", "Absent", "Title", "Rate"};
  std::string records;
  format->AppendStart(records, names);
  ValueReader value;
  format->AppendRowStart(records, 0, "song");
  for (size_t t = 0; t < names.size(); t++) {
    const bool found = value.Read(node, names[t].c_str(), true);
    // A missing attribute is passed on as null rather than skipped, so its empty cell keeps the
    // later columns in place: Rate stays in the fifth cell, after the file name and three others.
    format->AppendValue(records, t, names[t], found ? &value : nullptr);
  }
  format->AppendRowEnd(records);

  // The first pass feeds the records whole; single bytes cut at every possible place, and 3 and 7
  // leave pieces that hold the end of one item and the start of another.
  for (const size_t step : {records.size(), size_t{1}, size_t{3}, size_t{7}}) {
    const auto rows = DecodeInPieces(records, step);
    ASSERT_EQ(rows.size(), 2u) << "pieces of " << step;
    ASSERT_EQ(rows[0].size(), 5u);
    EXPECT_EQ(rows[0][4].text, "Rate");
    ASSERT_EQ(rows[1].size(), 5u);
    EXPECT_EQ(rows[1][0].text, "song");
    EXPECT_EQ(rows[1][1].kind, SheetCellKind::kNumber);
    EXPECT_EQ(rows[1][1].number, 1998);
    EXPECT_EQ(rows[1][2].kind, SheetCellKind::kEmpty);
    EXPECT_EQ(rows[1][3].text, "\xEF\xBF\xBD\xEF\xBF\xBD");
    EXPECT_EQ(rows[1][4].number, -0.5);
  }
}

// A book that keeps what it is told, one text per row: the sheet's name, or
// the row's first cell.
class RecordingBook : public SheetBook {
 public:
  void StartSheet(const std::string& name, const std::vector<double>& widths,
                  const std::vector<SheetCell>& header) override {
    // The header is stored as the sheet's first row, and at(0) throws when it has no cell. AddRow
    // works on the last sheet, so a StartSheet has to come before it.
    sheets.push_back({name, {header.at(0).text}});
    lastWidths = widths;
  }
  void AddRow(const std::vector<SheetCell>& row) override {
    if (keepRows) {
      sheets.back().rows.push_back(row.at(0).text);
    } else {
      sheets.back().rowCount++;
    }
  }
  void EndSheet(size_t rows, size_t) override { endedWith.push_back(rows); }
  status_t Close() override { return B_OK; }

  struct Sheet {
    std::string name;
    std::vector<std::string> rows;
    // Starts at one for the header, which arrives through StartSheet and not AddRow; it grows only
    // while keepRows is false.
    size_t rowCount = 1;
  };
  bool keepRows = true;
  std::vector<Sheet> sheets;
  std::vector<size_t> endedWith;
  std::vector<double> lastWidths;
};

std::vector<SheetCell> Row(const std::string& text) { return {SheetTextCell(text)}; }

// The limit counts the header, so three rows a sheet leave room for two names: five names are
// spread as 2, 2 and 1, and the sheets end with 3, 3 and 2 rows.
TEST(SheetLayoutTest, RowsBeyondASheetGoOnInTheNextWithTheirHeader) {
  RecordingBook book;
  SheetLayout layout(book, 3);
  layout.AddRow(Row("File"));
  for (const char* name : {"a", "b", "c", "d", "e"}) layout.AddRow(Row(name));
  layout.Finish();

  ASSERT_EQ(book.sheets.size(), 3u);
  EXPECT_EQ(book.sheets[0].name, "Table 1");
  EXPECT_EQ(book.sheets[0].rows, (std::vector<std::string>{"File", "a", "b"}));
  EXPECT_EQ(book.sheets[1].name, "Table 2");
  EXPECT_EQ(book.sheets[1].rows, (std::vector<std::string>{"File", "c", "d"}));
  EXPECT_EQ(book.sheets[2].name, "Table 3");
  EXPECT_EQ(book.sheets[2].rows, (std::vector<std::string>{"File", "e"}));
  EXPECT_EQ(book.endedWith, (std::vector<size_t>{3, 3, 2}));
}

TEST(SheetLayoutTest, HeaderAloneIsOneSheetAndWidthsFitTheFirstRows) {
  RecordingBook book;
  SheetLayout layout(book, kSheetRowLimit);
  layout.AddRow({SheetTextCell("File"), SheetTextCell("A much longer column name")});
  layout.Finish();
  ASSERT_EQ(book.sheets.size(), 1u);
  EXPECT_EQ(book.endedWith, std::vector<size_t>{1});
  ASSERT_EQ(book.lastWidths.size(), 2u);
  EXPECT_LT(book.lastWidths[0], book.lastWidths[1]);
  // The longer heading has 25 characters, and its column must be at least that wide.
  EXPECT_GE(book.lastWidths[1], 25);
}

// The real limit: a sheet holds 1,048,576 rows with its header, no more.
TEST(SheetLayoutTest, FullSheetHoldsTheSpreadsheetRowLimit) {
  RecordingBook book;
  book.keepRows = false;
  SheetLayout layout(book, kSheetRowLimit);
  layout.AddRow(Row("File"));
  const std::vector<SheetCell> row = Row("x");
  // The first sheet takes the header and 1,048,575 of these rows; the one left over goes to a
  // second sheet under a repeated header, hence its 2 rows.
  for (size_t r = 0; r < 1048576; r++) layout.AddRow(row);
  layout.Finish();
  ASSERT_EQ(book.sheets.size(), 2u);
  EXPECT_EQ(book.sheets[0].rowCount, 1048576u);
  EXPECT_EQ(book.sheets[1].rowCount, 2u);
  EXPECT_EQ(book.endedWith, (std::vector<size_t>{1048576, 2}));
}

// The text of one entry of a ZIP package, "" when it has none.
std::string EntryText(const std::string& path, const char* name) {
  // An archive that does not open and an entry that is read short also give "", so a caller cannot
  // tell these from a missing entry.
  int error = 0;
  zip_t* archive = zip_open(path.c_str(), ZIP_RDONLY, &error);
  if (archive == nullptr) return "";
  std::string text;
  zip_stat_t stat;
  zip_file_t* entry = zip_fopen(archive, name, 0);
  if (entry != nullptr && zip_stat(archive, name, 0, &stat) == 0) {
    text.resize(stat.size);
    if (zip_fread(entry, text.data(), text.size()) != static_cast<zip_int64_t>(text.size())) {
      text.clear();
    }
  }
  if (entry != nullptr) zip_fclose(entry);
  zip_discard(archive);
  return text;
}

// Where each text first appears in text, in order; npos for a missing one.
std::vector<size_t> PlacesOf(const std::string& text, const std::vector<std::string>& parts) {
  std::vector<size_t> places;
  for (const std::string& part : parts) places.push_back(text.find(part));
  return places;
}

class SheetSplitTest : public testing::TestWithParam<SheetFormat> {};

TEST_P(SheetSplitTest, LongTableGoesOnInMoreSheetsOfTheRealPackage) {
  TempFolder folder("tbt-sheet-split");
  folder.MakeFolder("in");
  for (const char* name : {"f1", "f2", "f3", "f4", "f5"}) {
    BNode node(folder.MakeFile(std::string("in/") + name).c_str());
    node.WriteAttr("Title", B_STRING_TYPE, 0, "t", 2);
  }
  InputWalk walk({folder / "in"}, false);
  // Three rows a sheet, header included, spread the five files over three sheets as 2, 2 and 1.
  SheetOutput sheet(GetParam(), 3);
  OutfileBuffer out(&sheet);
  const std::unique_ptr<RowFormat> format = NewSheetRowFormat(true);
  EXPECT_EQ(StreamExport(walk, {"Title"}, *format, out), 5u);
  StringSink package;
  // StreamExport sends the rows through out into sheet, and Finish then delivers the package to
  // the sink, so it has to come after the streaming. The bytes are stored as a file next because
  // zip_open takes a path.
  ASSERT_EQ(sheet.Finish(package), B_OK);
  const std::string path = folder.MakeFile("table", package.text);

  std::vector<std::string> sheets;
  if (GetParam() == SheetFormat::kOds) {
    const std::string content = EntryText(path, "content.xml");
    std::string tables;
    for (const char* name : {"Table 1", "Table 2", "Table 3"}) {
      // An .ods package keeps its tables together in content.xml, so each is cut out from its name
      // to the next closing tag; otherwise a row of one sheet could pass for a row of another. In
      // an .xlsx package each sheet has its own entry.
      const size_t at = content.find(std::string("table:name=\"") + name + "\"");
      ASSERT_NE(at, std::string::npos) << name;
      sheets.push_back(content.substr(at, content.find("</table:table>", at) - at));
    }
    EXPECT_EQ(content.find("Table 4"), std::string::npos);
  } else {
    const std::string workbook = EntryText(path, "xl/workbook.xml");
    EXPECT_EQ(PlacesOf(workbook, {"\"Table 1\"", "\"Table 2\"", "\"Table 3\"", "Table 4"})[3],
              std::string::npos);
    for (const char* entry :
         {"xl/worksheets/sheet1.xml", "xl/worksheets/sheet2.xml", "xl/worksheets/sheet3.xml"}) {
      sheets.push_back(EntryText(path, entry));
    }
  }
  const std::vector<std::vector<std::string>> rowsOf = {
      {">File<", ">f1<", ">f2<"}, {">File<", ">f3<", ">f4<"}, {">File<", ">f5<"}};
  for (size_t s = 0; s < sheets.size(); s++) {
    const std::vector<size_t> places = PlacesOf(sheets[s], rowsOf[s]);
    // find gives npos, the largest size_t, for a missing text. In a sorted list a missing text
    // would put npos at the end, so the two conditions together prove that the texts are all there
    // and in order.
    EXPECT_TRUE(std::is_sorted(places.begin(), places.end()) &&
                places.back() != std::string::npos)
        << "sheet " << s + 1 << ": " << sheets[s].substr(0, 2000);
    // The first sheet must not run on into the second one's f3, and the later sheets must not
    // start over with f1.
    EXPECT_EQ(sheets[s].find(s == 0 ? ">f3<" : ">f1<"), std::string::npos) << s + 1;
  }
}

INSTANTIATE_TEST_SUITE_P(Formats, SheetSplitTest,
                         testing::Values(SheetFormat::kXlsx, SheetFormat::kOds),
                         [](const testing::TestParamInfo<SheetFormat>& info) {
                           return info.param == SheetFormat::kXlsx ? "Xlsx" : "Ods";
                         });

}  // namespace
