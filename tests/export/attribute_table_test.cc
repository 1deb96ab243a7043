/*
 * Checks the table the export builds in memory from real files: column 0 holds the file names,
 * each later column one chosen attribute, and row 0 the headings. The tests store attributes
 * through the fixture, fill the table and compare its cells, covering how type codes become text,
 * how an empty value differs from a missing one, what a vanished file leaves behind and how many
 * attribute reads the filling takes.
 */
#include <cstring>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/storage/StorageCounters.h"
#include "platform/support/TypeConstants.h"
#include "tests/export/ExportFixture.h"
#include "tests/export/BytesOf.h"

namespace {

// One attribute to store and the text its cell must show. The bytes are stored exactly as given,
// so a closing NUL is there only where a case spells it out with an explicit length.
struct StoredValue {
  const char* name;
  type_code type;
  std::string bytes;
  std::string text;
};

// Every type code, read back from a real file.
TEST_F(ExportTest, EveryTypeCodeReadsBackAsItsText) {
  // Stored without a NUL and longer than a cell's text: of the 300 bytes the first 255 come back.
  const std::string longText(300, 'x');
  const std::vector<StoredValue> values = {
      {"Byte", B_INT8_TYPE, BytesOf<int8>(-128), "-128"},
      {"UByte", B_UINT8_TYPE, BytesOf<uint8>(200), "200"},
      {"Short", B_INT16_TYPE, BytesOf<int16>(-32768), "-32768"},
      {"UShort", B_UINT16_TYPE, BytesOf<uint16>(65535), "65535"},
      {"Long", B_INT32_TYPE, BytesOf(std::numeric_limits<int32>::min()), "-2147483648"},
      {"ULong", B_UINT32_TYPE, BytesOf(std::numeric_limits<uint32>::max()), "4294967295"},
      {"LLong", B_INT64_TYPE, BytesOf(std::numeric_limits<int64>::max()), "9223372036854775807"},
      {"ULLong", B_UINT64_TYPE, BytesOf(std::numeric_limits<uint64>::max()),
       "18446744073709551615"},
      {"Bool0", B_BOOL_TYPE, std::string(1, '\0'), "false"},
      {"Bool1", B_BOOL_TYPE, std::string(1, '\1'), "true"},
      {"Bool2", B_BOOL_TYPE, std::string(1, '\2'), "true"},
      {"Float", B_FLOAT_TYPE, BytesOf(0.1f), "0.1"},
      {"Double", B_DOUBLE_TYPE, BytesOf(0.1), "0.1"},
      {"DoubleWide", B_DOUBLE_TYPE, BytesOf(123456789.125), "123456789.125"},
      {"Text", B_STRING_TYPE, std::string("Ann\0", 4), "Ann"},
      {"Text300", B_STRING_TYPE, longText, longText.substr(0, 255)},
      {"Mime", B_MIME_TYPE, std::string("audio/x-flac\0", 13), "audio/x-flac"},
      {"Raw", B_RAW_TYPE, "\t\x01\x02", "*raw data*"},
      {"Unlisted", FourCharCode("ABCD"), std::string("odd\0tail", 8), "odd"},
      // A number shorter than its type reads as if the rest were zero.
      {"ShortLong", B_INT32_TYPE, BytesOf<int16>(7), "7"},
      {"EmptyDouble", B_DOUBLE_TYPE, "", "0"},
  };
  const std::string file = MakeFile("song.flac");
  std::vector<std::string> names;
  for (const StoredValue& v : values) {
    SetTyped(file, v.name, v.type, v.bytes);
    names.push_back(v.name);
  }
  // The explicit length of 10 keeps the NUL and what follows it; without it the value would end at
  // "plain" and not count as binary.
  SetPlainXattr(file, "user.xdg.comment", std::string("plain\0rest", 10));
  names.push_back("user.xdg.comment");
  UseFiles({file});
  Choose(names);

  FillTable();

  // Two columns more than the values: the file names in front and the plain xattr at the end. The
  // 21 values make 23 columns.
  ASSERT_EQ(app_->attrVector.size(), values.size() + 2);
  for (size_t k = 0; k < values.size(); k++) {
    EXPECT_EQ(Cell(k + 1, 0), values[k].name);
    EXPECT_EQ(Cell(k + 1, 1), values[k].text) << values[k].name;
  }
  // A NUL inside makes a plain value binary: hex, as getfattr shows it.
  EXPECT_EQ(Cell(values.size() + 1, 1), "0x706c61696e0072657374");
}

// Present-but-empty, missing, and a name that differs only in case.
TEST_F(ExportTest, EmptyValueMissingValueAndCaseAreDistinguished) {
  const std::string empty = MakeFile("empty");
  const std::string missing = MakeFile("missing");
  const std::string lower = MakeFile("lower");
  // Stores a single NUL, so the attribute exists but has no text.
  SetString(empty, "Artist", "");
  // Neither spelling matches the chosen "Artist", so this file counts as having no value.
  SetString(lower, "artist", "someone");
  SetString(lower, "ARTIST", "someone else");
  UseFiles({empty, missing, lower});
  Choose({"Artist"});
  // A visible mark for missing values, so that they cannot be taken for an empty text.
  app_->emptyChars = "-";

  FillTable();

  ASSERT_EQ(app_->attrVector.size(), 2u);
  // The heading and one row for each of the three files.
  ASSERT_EQ(app_->attrVector[1].size(), 4u);
  EXPECT_EQ(Cell(1, 1), "");
  EXPECT_EQ(Cell(1, 2), "-");
  EXPECT_EQ(Cell(1, 3), "-");
  EXPECT_FALSE(IsMissing(1, 1));
  EXPECT_TRUE(IsMissing(1, 2));
  EXPECT_TRUE(IsMissing(1, 3));
}

TEST_F(ExportTest, FileNameColumnHoldsEveryEntryAndTheTableItsOwnCopies) {
  const std::string a = MakeFile("a b.txt");
  const std::string b = MakeFile("b");
  std::filesystem::create_directory(dir_ + "/folder");
  // The first file is listed twice on purpose, and a folder is an entry like the files.
  UseFiles({a, b, dir_ + "/folder", a});

  app_->CopyFilenamesToVector();
  ASSERT_EQ(app_->attrVector.size(), 5u);  // one column per file until the attributes come
  app_->CopyAttributesToVector();

  // No attribute names were chosen, so only the file name column is left of the five.
  ASSERT_EQ(app_->attrVector.size(), 1u);
  const std::vector<std::string> expected = {"File", "a b.txt", "b", "folder", "a b.txt"};
  ASSERT_EQ(app_->attrVector[0].size(), expected.size());
  for (size_t r = 0; r < expected.size(); r++) EXPECT_EQ(Cell(0, r), expected[r]);
  // Rows 1 and 4 name the same file but must not share a string: cells are deleted one by one, and
  // a shared one would be freed twice.
  EXPECT_NE(app_->attrVector[0][1], app_->attrVector[0][4]);
}

// An entry removed after the input was collected keeps its row, and its
// disappearance is reported once per attribute column. Large inputs are read
// in blocks on several threads, small ones in one pass: both must agree.
class VanishedEntryTest : public ExportTest, public testing::WithParamInterface<int> {};

TEST_P(VanishedEntryTest, KeepsItsRowAndIsReportedPerColumn) {
  const int fileCount = GetParam();
  std::vector<std::string> files;
  for (int i = 0; i < fileCount; i++) {
    files.push_back(MakeFile("f" + std::to_string(i)));
    SetString(files.back(), "A", "a" + std::to_string(i));
    SetString(files.back(), "B", "b");
  }
  UseFiles(files);
  Choose({"A", "B"});
  // The second entry and the last: 1 and 2 of 3 files, 1 and 999 of 1000. Fewer than 3 files would
  // make both indexes the same or put one out of range.
  const std::vector<int> gone = {1, fileCount - 1};
  // Removed only after UseFiles has made the entries, so the input still lists them.
  for (int i : gone) std::filesystem::remove(files[i]);

  testing::internal::CaptureStdout();
  FillTable();
  const std::string printed = testing::internal::GetCapturedStdout();

  std::string expectedLines;
  // Two vanished files times two attribute columns give four lines.
  for (size_t i = 0; i < gone.size() * 2; i++) expectedLines += "Entry does not exist.\n";
  EXPECT_EQ(printed, expectedLines);
  // Checked before the cells are read; each column has a heading above its files, which is why
  // file i sits in row i + 1.
  for (size_t k = 0; k < 3; k++) ASSERT_EQ(app_->attrVector[k].size(), files.size() + 1) << k;
  for (int i = 0; i < fileCount; i++) {
    const bool vanished = i == gone[0] || i == gone[1];
    EXPECT_EQ(Cell(0, i + 1), "f" + std::to_string(i));
    EXPECT_EQ(Cell(1, i + 1), vanished ? " " : "a" + std::to_string(i));
    EXPECT_EQ(Cell(2, i + 1), vanished ? " " : "b");
  }
}

INSTANTIATE_TEST_SUITE_P(FileCounts, VanishedEntryTest, testing::Values(3, 1000),
                         [](const testing::TestParamInfo<int>& info) {
                           return std::to_string(info.param) + "Files";
                         });

// Chosen attributes are read by name: no file's names are listed, and each
// file costs at most two attribute reads per chosen name.
TEST_F(ExportTest, ExportReadsAttributesWithoutListing) {
  std::vector<std::string> files;
  for (int i = 0; i < 6; i++) {
    files.push_back(MakeFile("f" + std::to_string(i)));
    SetString(files.back(), "Title", "t");
    SetTyped(files.back(), "Track", B_INT32_TYPE, BytesOf<int32>(i));
  }
  UseFiles(files);
  Choose({"Title", "Track", "Absent"});

  // Reset after the files are set up, so that only filling the table is counted.
  TheStorageCounters().Reset();
  FillTable();

  EXPECT_EQ(TheStorageCounters().listings.load(), 0u);
  // At most 6 files x 2 reads x 3 names = 36; the name no file has counts as well.
  EXPECT_LE(TheStorageCounters().reads.load(), files.size() * 2 * 3);
  // Row 6 is the sixth file, whose Track was stored as 5.
  EXPECT_EQ(Cell(2, 6), "5");
  EXPECT_EQ(Cell(3, 6), " ");
}

}  // namespace
