/*
 * Exports small sets of files with attributes and compares the written table byte for byte, as
 * separated values and as an HTML page. A test makes its files, hands them over with UseFiles,
 * picks columns with Choose and sets the options on app_. Export() then fills the table, writes it
 * and reads the result back from outfile_, so files and options must be in place before it is
 * called. The failure tests run FillTable and WriteOutfile themselves and check the alerts
 * instead.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/storage/BNode.h"
#include "platform/support/TypeConstants.h"
#include "tests/export/ExportFixture.h"
#include "tests/support/AlertExpectations.h"

namespace {

// The header stops inside the first cell and the footer closes the last one, so the expected HTML
// rows start with bare cell text and end without closing tags. A lone "File" heading between the
// two makes one complete row.
const char kHtmlHeadBeforePath[] = "<HTML>\n<HEAD>\n<TITLE>";
const char kHtmlHeadAfterPath[] = "</TITLE>\n</HEAD>\n<BODY>\n<TABLE BORDER=1>\n<TR><TD>";
const char kHtmlFooter[] = "</TD></TR>\n</BODY>\n</HTML>";

// The output file's type attribute, as stored.
struct TypeAttribute {
  status_t status = B_NO_INIT;
  type_code type = 0;
  std::string bytes;
};

// When the attribute cannot be found, status holds the error while type and bytes keep their
// defaults, so tests assert on status before they look at the rest.
TypeAttribute ReadTypeAttribute(const std::string& path) {
  BNode node(path.c_str());
  attr_info info{};
  TypeAttribute result;
  result.status = node.GetAttrInfo("BEOS:TYPE", &info);
  if (result.status != B_OK) return result;
  result.type = info.type;
  result.bytes.resize(static_cast<size_t>(info.size));
  node.ReadAttr("BEOS:TYPE", 0, 0, result.bytes.data(), result.bytes.size());
  return result;
}

class OutfileTest : public ExportTest {
 protected:
  // Two songs with two texts, a number and raw data: a typical small export.
  void MakeSongs() {
    const std::string a = MakeFile("a.mp3");
    const std::string b = MakeFile("b.mp3");
    SetString(a, "Artist", "Ann");
    int32 year = 1999;
    SetTyped(a, "Year", B_INT32_TYPE, std::string(reinterpret_cast<char*>(&year), 4));
    SetTyped(a, "Cover", B_RAW_TYPE, "\x89PNG");
    SetString(b, "Artist", "Bob");
    UseFiles({a, b});
    Choose({"Artist", "Year", "Cover"});
  }

  std::string outfile_;

  void SetUp() override {
    ExportTest::SetUp();
    // HtmlHeader() and Export() both rely on this path. A test that calls SetOutfile with another
    // one has to run the steps itself, as Export() would still read the file at outfile_.
    outfile_ = dir_ + "/out.txt";
    SetOutfile(outfile_);
  }

  // Fills the table and writes it, expecting no alert.
  std::string Export() {
    FillTable();
    ExpectNoAlert(WriteOutfile());
    return ReadWholeFile(outfile_);
  }

  std::string HtmlHeader() const {
    return std::string(kHtmlHeadBeforePath) + outfile_ + kHtmlHeadAfterPath;
  }
};

// Rows are joined by newlines with none after the last, and a missing value becomes a single
// space. The second song has neither Year nor Cover, so the text ends in two such cells.
TEST_F(OutfileTest, SeparatedValuesByteForByte) {
  MakeSongs();
  app_->listFilenames = true;
  EXPECT_EQ(Export(),
            "File\tArtist\tYear\tCover\n"
            "a.mp3\tAnn\t1999\t*raw data*\n"
            "b.mp3\tBob\t \t ");
  const TypeAttribute type = ReadTypeAttribute(outfile_);
  ASSERT_EQ(type.status, B_OK);
  EXPECT_EQ(type.type, B_STRING_TYPE);
  // The length is given because a string built from the bare literal would stop at the null:
  // "text/plain" has 10 characters, and its stored terminator makes 11.
  EXPECT_EQ(type.bytes, std::string("text/plain\0", 11));
}

TEST_F(OutfileTest, SeparatedValuesWithoutFileNames) {
  MakeSongs();
  app_->listFilenames = false;
  EXPECT_EQ(Export(),
            "Artist\tYear\tCover\n"
            "Ann\t1999\t*raw data*\n"
            "Bob\t \t ");
}

TEST_F(OutfileTest, HtmlTableByteForByte) {
  MakeSongs();
  app_->SetFormat(2);
  app_->listFilenames = true;
  EXPECT_EQ(Export(), HtmlHeader() +
                          "File</TD><TD>Artist</TD><TD>Year</TD><TD>Cover</TD></TR>\n"
                          "<TR><TD>a.mp3</TD><TD>Ann</TD><TD>1999</TD><TD>*raw data*</TD></TR>\n"
                          "<TR><TD>b.mp3</TD><TD>Bob</TD><TD>&nbsp;</TD><TD>&nbsp;" +
                          kHtmlFooter);
  const TypeAttribute type = ReadTypeAttribute(outfile_);
  ASSERT_EQ(type.status, B_OK);
  EXPECT_EQ(type.type, B_STRING_TYPE);
  EXPECT_EQ(type.bytes, std::string("text/html\0", 10));
}

// The shape of the output when no attribute is chosen, or no file is given.
struct ShapeCase {
  const char* label;
  int fileCount;
  bool chooseOne;
  bool listFilenames;
  int format;
  std::string expected;  // "$" stands for the HTML header
};

class OutfileShapeTest : public OutfileTest, public testing::WithParamInterface<ShapeCase> {};

TEST_P(OutfileShapeTest, WritesTheRowsColumnZeroGives) {
  const ShapeCase& c = GetParam();
  std::vector<std::string> files;
  for (int i = 0; i < c.fileCount; i++) files.push_back(MakeFile("n" + std::to_string(i)));
  UseFiles(files);
  if (c.chooseOne) Choose({"Artist"});
  app_->SetFormat(c.format);
  app_->listFilenames = c.listFilenames;
  std::string expected = c.expected;
  // The header holds the output path, which is known only once SetUp has run, after the parameter
  // values were built; hence the placeholder.
  if (expected.starts_with("$")) expected = HtmlHeader() + expected.substr(1);
  EXPECT_EQ(Export(), expected);
}

// The heading row is written even with no files and no columns. Three files without any column
// give four empty rows, heading included, and four rows joined by newlines are exactly three
// newlines. With nothing at all, the one empty heading row leaves an empty file.
INSTANTIATE_TEST_SUITE_P(
    Shapes, OutfileShapeTest,
    testing::Values(
        ShapeCase{"NoAttributeWithNames", 2, false, true, 1, "File\nn0\nn1"},
        ShapeCase{"NoAttributeWithoutNames", 3, false, false, 1, "\n\n\n"},
        ShapeCase{"NoAttributeWithoutNamesHtml", 1, false, false, 2,
                  std::string("$</TD></TR>\n<TR><TD>") + kHtmlFooter},
        ShapeCase{"HeaderRowOnly", 0, true, true, 1, "File\tArtist"},
        ShapeCase{"HeaderRowOnlyHtml", 0, true, true, 2,
                  std::string("$File</TD><TD>Artist") + kHtmlFooter},
        ShapeCase{"NothingAtAll", 0, false, false, 1, ""}),
    [](const testing::TestParamInfo<ShapeCase>& info) { return info.param.label; });

// File names and values from outside, with every character that could break
// a row, a column or the page.
class HostileTextTest : public OutfileTest {
 protected:
  void MakeHostileFiles() {
    const std::vector<std::pair<std::string, std::string>> files = {
        {"tab\there", "a\tb"},    {"line\nbreak", "x\ny"}, {"quo\"te", "say \"hi\""},
        {"semi;colon", "1;2"},    {"<script>", "<script>alert(1)</script>"},
        {"a&b", "&nbsp; & co"}};
    std::vector<std::string> paths;
    for (const auto& [name, value] : files) {
      paths.push_back(MakeFile(name));
      // The attribute's own name holds quotes and markup too, so the heading row is put through
      // the same quoting and escaping as the values.
      SetString(paths.back(), "Note \"<b>\"", value);
    }
    paths.push_back(MakeFile("empty"));
    UseFiles(paths);
    Choose({"Note \"<b>\""});
    app_->listFilenames = true;
  }
};

// A field is quoted when it holds the separator, a newline or a quote, and quotes inside it are
// doubled: say "hi" becomes "say ""hi""". Semicolons and markup stay bare, since the separator
// here is a tab.
TEST_F(HostileTextTest, TabSeparatedFieldsAreQuotedWhereNeeded) {
  MakeHostileFiles();
  EXPECT_EQ(Export(),
            "File\t\"Note \"\"<b>\"\"\"\n"
            "\"tab\there\"\t\"a\tb\"\n"
            "\"line\nbreak\"\t\"x\ny\"\n"
            "\"quo\"\"te\"\t\"say \"\"hi\"\"\"\n"
            "semi;colon\t1;2\n"
            "<script>\t<script>alert(1)</script>\n"
            "a&b\t&nbsp; & co\n"
            "empty\t ");
}

// What needs quotes follows the separator: with a semicolon, fields holding only a tab go bare,
// while 1;2 and the value with the entity in it are quoted. The empty-cell text a;b contains the
// separator as well and is quoted like a value.
TEST_F(HostileTextTest, TypedSeparatorAndEmptyTextAreQuotedToo) {
  MakeHostileFiles();
  app_->sepChars = ";";
  app_->emptyChars = "a;b";
  EXPECT_EQ(Export(),
            "File;\"Note \"\"<b>\"\"\"\n"
            "tab\there;a\tb\n"
            "\"line\nbreak\";\"x\ny\"\n"
            "\"quo\"\"te\";\"say \"\"hi\"\"\"\n"
            "\"semi;colon\";\"1;2\"\n"
            "<script>;<script>alert(1)</script>\n"
            "a&b;\"&nbsp; & co\"\n"
            "empty;\"a;b\"");
}

// Names and values have their ampersands, angle brackets and double quotes turned into entities,
// while tabs and newlines pass through. sepChars and emptyChars are written as typed, so the
// newline inside the separator shows up between the cells.
TEST_F(HostileTextTest, HtmlCellsAreEscapedButTypedMarkupIsNot) {
  MakeHostileFiles();
  app_->SetFormat(2);
  app_->emptyChars = "<i>none</i>";
  app_->sepChars = "</TD>\n<TD>";
  EXPECT_EQ(Export(), HtmlHeader() +
                          "File</TD>\n<TD>Note &quot;&lt;b&gt;&quot;</TD></TR>\n"
                          "<TR><TD>tab\there</TD>\n<TD>a\tb</TD></TR>\n"
                          "<TR><TD>line\nbreak</TD>\n<TD>x\ny</TD></TR>\n"
                          "<TR><TD>quo&quot;te</TD>\n<TD>say &quot;hi&quot;</TD></TR>\n"
                          "<TR><TD>semi;colon</TD>\n<TD>1;2</TD></TR>\n"
                          "<TR><TD>&lt;script&gt;</TD>\n<TD>&lt;script&gt;alert(1)&lt;/script&gt;"
                          "</TD></TR>\n"
                          "<TR><TD>a&amp;b</TD>\n<TD>&amp;nbsp; &amp; co</TD></TR>\n"
                          "<TR><TD>empty</TD>\n<TD><i>none</i>" +
                          kHtmlFooter);
}

// A value that reads like the empty-cell text is still a value: escaped in the
// HTML table, while a missing value gets the empty-cell markup. Separated
// values cannot tell the two apart, and stay as they were.
class LookalikeValueTest : public OutfileTest {
 protected:
  void SetUp() override {
    OutfileTest::SetUp();
    const std::string space = MakeFile("space");
    const std::string markup = MakeFile("markup");
    const std::string none = MakeFile("none");
    SetString(space, "Note", " ");
    SetString(markup, "Note", "&nbsp;");
    UseFiles({space, markup, none});
    Choose({"Note"});
    app_->listFilenames = true;
  }
};

TEST_F(LookalikeValueTest, HtmlEscapesAValueEqualToTheEmptyCellMarkup) {
  app_->SetFormat(2);
  EXPECT_EQ(Export(), HtmlHeader() +
                          "File</TD><TD>Note</TD></TR>\n"
                          "<TR><TD>space</TD><TD> </TD></TR>\n"
                          "<TR><TD>markup</TD><TD>&amp;nbsp;</TD></TR>\n"
                          "<TR><TD>none</TD><TD>&nbsp;" +
                          kHtmlFooter);
}

TEST_F(LookalikeValueTest, SeparatedValuesWriteTheValueAndTheEmptyTextAlike) {
  EXPECT_EQ(Export(), "File\tNote\nspace\t \nmarkup\t&nbsp;\nnone\t ");
}

// Plain xattrs holding binary bytes are written as getfattr writes them; text
// ones as text.
TEST_F(OutfileTest, BinaryPlainXattrIsWrittenAsHex) {
  const std::string file = MakeFile("blob");
  SetPlainXattr(file, "user.bin", std::string("\0\x01\xFF", 3));
  // Six bytes: three letters, the two bytes of an accented e and the null, which does not reach
  // the output.
  SetPlainXattr(file, "user.text", std::string("caf\xC3\xA9\0", 6));
  SetPlainXattr(file, "user.long", std::string(1000, '\x1B'));
  UseFiles({file});
  Choose({"user.bin", "user.text", "user.long"});
  app_->listFilenames = false;
  // Of the 1000 bytes only 126 are expected, making 2 + 126 * 2 = 254 characters. The byte is in
  // the ASCII range, but as a control character it still counts as binary.
  std::string longHex = "0x";
  for (int i = 0; i < 126; i++) longHex += "1b";
  EXPECT_EQ(Export(), "user.bin\tuser.text\tuser.long\n0x0001ff\tcaf\xC3\xA9\t" + longHex);
}

TEST_F(OutfileTest, ExistingFileIsEmptiedAndTypedAnew) {
  {
    // Far longer than the new table, so bytes left over from it would follow the expected text.
    // The block closes the stream, which puts the old bytes in the file before the export starts.
    std::ofstream old(outfile_, std::ios::binary);
    old << std::string(200000, 'o');
  }
  // Longer than the type written later, so a value overwritten in place without being shortened
  // would leave a tail and fail the comparison below.
  SetString(outfile_, "BEOS:TYPE", "application/x-something-much-longer");
  const std::string file = MakeFile("only");
  SetString(file, "Artist", "Ann");
  UseFiles({file});
  Choose({"Artist"});
  app_->listFilenames = false;

  EXPECT_EQ(Export(), "Artist\nAnn");
  const TypeAttribute type = ReadTypeAttribute(outfile_);
  ASSERT_EQ(type.status, B_OK);
  EXPECT_EQ(type.type, B_STRING_TYPE);
  EXPECT_EQ(type.bytes, std::string("text/plain\0", 11));
}

// Output much larger than one write chunk arrives whole and in order.
TEST_F(OutfileTest, LargeTableIsWrittenWhole) {
  std::vector<std::string> files;
  std::string expected = "File\tTitle";
  for (int i = 0; i < 2500; i++) {
    const std::string name = "track-" + std::to_string(i) + ".ogg";
    files.push_back(MakeFile(name));
    // The letter changes from row to row and the number ends the title, so lost, repeated or
    // swapped output shows. 2500 titles of 60 letters alone make 150,000 bytes, above the 131,072
    // asked for below.
    const std::string title = std::string(60, static_cast<char>('a' + i % 26)) + std::to_string(i);
    SetString(files.back(), "Title", title);
    expected += "\n" + name + "\t" + title;
  }
  UseFiles(files);
  Choose({"Title"});
  app_->listFilenames = true;
  const std::string written = Export();
  EXPECT_GT(written.size(), 2u * 64u * 1024u);
  EXPECT_TRUE(written == expected) << "sizes " << written.size() << " and " << expected.size();
}

struct CreateFailCase {
  const char* label;
  const char* relativePath;  // below the temporary folder; null: no path at all
  bool needsNonRoot;
};

class CreateFailTest : public OutfileTest, public testing::WithParamInterface<CreateFailCase> {};

TEST_P(CreateFailTest, ShowsTheCreationAlertAndWritesNothing) {
  const CreateFailCase& c = GetParam();
  if (c.needsNonRoot && geteuid() == 0) GTEST_SKIP() << "permissions do not stop root";
  std::filesystem::create_directory(dir_ + "/folder");
  std::filesystem::create_directory(dir_ + "/locked");
  // Reading and entering the folder stay allowed but writing does not, so the path resolves and it
  // is the creation of the file that fails.
  std::filesystem::permissions(dir_ + "/locked", std::filesystem::perms::owner_read |
                                                     std::filesystem::perms::owner_exec);
  MakeFile("plain");
  if (c.relativePath != nullptr) {
    SetOutfile(dir_ + "/" + c.relativePath);
  } else {
    app_->outfilePath.Unset();
  }
  MakeSongs();
  FillTable();

  ExpectWriterAlert(WriteOutfile(), kCreateFail);
  EXPECT_TRUE(std::filesystem::is_directory(dir_ + "/folder"));
  // In the case where the output path is this folder, it must neither be replaced by a file nor
  // gain an entry.
  EXPECT_TRUE(std::filesystem::is_empty(dir_ + "/folder"));
  EXPECT_EQ(ReadWholeFile(dir_ + "/plain"), "");
}

INSTANTIATE_TEST_SUITE_P(
    Paths, CreateFailTest,
    testing::Values(CreateFailCase{"MissingFolder", "nowhere/out.txt", false},
                    CreateFailCase{"FolderAtThePath", "folder", false},
                    CreateFailCase{"BelowARegularFile", "plain/out.txt", false},
                    CreateFailCase{"NoPermission", "locked/out.txt", true},
                    CreateFailCase{"NoPath", nullptr, false}),
    [](const testing::TestParamInfo<CreateFailCase>& info) { return info.param.label; });

TEST_F(OutfileTest, FailedWriteShowsTheWriteAlert) {
  MakeSongs();
  // Linux opens this device but fails writes to it as if the disk were full, so creation succeeds
  // and the write alert is the one to expect. Export() does not fit here, because it expects no
  // alert.
  SetOutfile("/dev/full");
  FillTable();

  ExpectWriterAlert(WriteOutfile(), kWriteFail);
}

// A special file that takes the bytes but cannot be synced is no failure.
TEST_F(OutfileTest, WriteToDevNullIsNoFailure) {
  MakeSongs();
  SetOutfile("/dev/null");
  FillTable();
  EXPECT_TRUE(WriteOutfile().empty());
}

}  // namespace
