// Hostile and changing input, through the whole export: files that go away
// or become unreadable after they were collected, special files and link
// loops in a selected folder, names and values that would break a table,
// and attributes at the limits of the file system. Every case ends with
// every row written and nothing read from where it should not be.
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>

#include "platform/storage/AttrLayout.h"
#include "platform/support/TypeConstants.h"
#include "tests/faults/FaultTest.h"
#include "tests/faults/SeparatedValues.h"
#include "tests/faults/SystemFaults.h"

namespace fs = std::filesystem;

namespace {

using Rows = std::vector<std::vector<std::string>>;

// The cells of one row of a parsed table, by the header of their column.
std::map<std::string, std::string> RowByHeader(const Rows& rows, size_t r) {
  std::map<std::string, std::string> cells;
  for (size_t k = 0; k < rows[0].size() && k < rows[r].size(); k++) cells[rows[0][k]] = rows[r][k];
  return cells;
}

std::string Typed(type_code type, std::string_view bytes) {
  return attr_layout::JoinTypedValue(type, bytes);
}

std::string Escaped(std::string_view text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

void EraseAll(std::string& text, std::string_view part) {
  for (size_t at; (at = text.find(part)) != std::string::npos;) text.erase(at, part.size());
}

class InputFaultTest : public FaultTest {};

TEST_F(InputFaultTest, EntriesGoneBeforeGoKeepTheirRows) {
  std::vector<std::string> files;
  for (const char* name : {"a", "b", "c", "d"}) {
    files.push_back(MakeFile(std::string("in/") + name));
    SetString(files.back(), "Note", std::string("note ") + name);
    SetString(files.back(), "Size", "1");
  }
  Open(files);
  ASSERT_EQ(0, unlink(files[1].c_str()));                       // removed
  ASSERT_EQ(0, rename(files[2].c_str(), Path("elsewhere").c_str()));  // moved away

  EXPECT_TRUE(Export(Path("out")).empty());
  EXPECT_EQ(SeparatedTable({{"File", "Note", "Size"},
                            {"a", "note a", "1"},
                            {"b", " ", " "},
                            {"c", " ", " "},
                            {"d", "note d", "1"}}),
            ReadWholeFile(Path("out")));
  // Once per attribute column for each entry that is gone.
  EXPECT_EQ("Entry does not exist.\nEntry does not exist.\n"
            "Entry does not exist.\nEntry does not exist.\n",
            exportOutput);
}

TEST_F(InputFaultTest, FolderUnreadableBeforeGoLeavesItsRowsEmpty) {
  SetString(MakeFile("in/folder/x"), "Note", "x note");
  SetString(MakeFile("in/folder/y"), "Note", "y note");
  const std::string z = MakeFile("in/z");
  SetString(z, "Note", "z note");
  // The other user writes the table where anyone may.
  const std::string outfile = MakeFolder("public") + "/out";
  ASSERT_EQ(0, chmod(Path("public").c_str(), 0777));
  Open({Path("in/folder"), z});
  ASSERT_EQ(0, chmod(Path("in/folder").c_str(), 0));

  std::vector<AlertState> alerts;
  {
    ScopedUnprivileged asUser;  // root would read through the mode
    alerts = Export(outfile);
  }
  ExpectNoAlert(alerts);
  EXPECT_EQ(SeparatedTable({{"File", "Note"}, {"x", " "}, {"y", " "}, {"z", "z note"}}),
            ReadWholeFile(outfile));
}

TEST_F(InputFaultTest, UnreadableFilesAndFoldersBringNoRawNames) {
  const std::string folder = MakeFolder("in/folder");
  SetString(MakeFile("in/folder/ok.txt"), "Title", "readable");
  const std::string secret = MakeFile("in/folder/secret.txt");
  SetString(secret, "Title", "hidden");
  const std::string sub = MakeFolder("in/folder/sub");
  SetString(sub, "Title", "hidden too");
  ASSERT_EQ(0, chmod(secret.c_str(), 0));
  ASSERT_EQ(0, chmod(sub.c_str(), 0));
  const std::string outfile = MakeFolder("public") + "/out";
  ASSERT_EQ(0, chmod(Path("public").c_str(), 0777));

  std::vector<AlertState> alerts;
  {
    ScopedUnprivileged asUser;  // root would read through the modes
    Open({folder});
    alerts = Export(outfile);
  }
  ExpectNoAlert(alerts);
  // One "Title" column; the unreadable ones keep their rows, empty.
  EXPECT_EQ(SeparatedTable({{"File", "Title"}, {"ok.txt", "readable"}, {"secret.txt", " "},
                            {"sub", " "}}),
            ReadWholeFile(outfile));
}

TEST_F(InputFaultTest, SpecialFilesInAFolderAreRowsAndNeverOpened) {
  const std::string folder = MakeFolder("in/special");
  SetString(MakeFile("in/special/plain"), "Note", "plain note");
  ASSERT_EQ(0, mkfifo((folder + "/pipe").c_str(), 0644));
  {
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string path = folder + "/sock";
    ASSERT_LT(path.size(), sizeof(address.sun_path));
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    ASSERT_EQ(0, bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)));
    close(fd);  // the socket file stays, with nobody behind it
  }
  // A device node needs root; without it the folder holds the others.
  const bool device = mknod((folder + "/zero-dev").c_str(), S_IFCHR | 0666, makedev(1, 5)) == 0;

  Open({folder});
  EXPECT_TRUE(Export(Path("out")).empty());

  Rows expected = {{"File", "Note"}, {"pipe", " "}, {"plain", "plain note"}, {"sock", " "}};
  if (device) expected.push_back({"zero-dev", " "});
  const std::optional<Rows> rows = ReadSeparatedValues(ReadWholeFile(Path("out")), "\t");
  ASSERT_TRUE(rows.has_value());
  // The folder's order is the file system's; compare as sets of rows.
  Rows sorted = *rows;
  std::sort(sorted.begin() + 1, sorted.end());
  EXPECT_EQ(expected, sorted);
}

TEST_F(InputFaultTest, LinkLoopsEndAndLinksShowTheirOwnAttributes) {
  const std::string folder = MakeFolder("in/links");
  MakeLink("in/links/a", "b");
  MakeLink("in/links/b", "a");
  MakeLink("in/links/self", "self");
  MakeLink("in/links/to-loop", "a");
  SetString(MakeFile("in/links/plain"), "Note", "plain note");
  const std::string outsideLoop = MakeLink("in/outside-loop", "outside-loop");
  const std::string z = MakeFile("in/z");
  SetString(z, "Note", "z note");

  Open({folder, outsideLoop, z});
  EXPECT_TRUE(Export(Path("out")).empty());

  const std::optional<Rows> rows = ReadSeparatedValues(ReadWholeFile(Path("out")), "\t");
  ASSERT_TRUE(rows.has_value());
  Rows sorted = *rows;
  std::sort(sorted.begin() + 1, sorted.end());
  // A link selected directly is no file and is left out; in a folder each
  // link is a row of its own, never followed.
  EXPECT_EQ((Rows{{"File", "Note"},
                  {"a", " "},
                  {"b", " "},
                  {"plain", "plain note"},
                  {"self", " "},
                  {"to-loop", " "},
                  {"z", "z note"}}),
            sorted);
}

// Names a file system allows and a table must survive, with values to match.
struct HostileFile {
  std::string name;
  std::string note;
};

std::vector<HostileFile> HostileFiles() {
  return {
      {"tab\there", "value\twith tab"},
      {"line\nfeed", "two\nlines"},
      {"carriage\rreturn", "cr\r"},
      {"quote\"d", "say \"hi\""},
      {"semi;colon,comma", ";,"},
      {"<script>alert(1)<", "<img src=x onerror=alert(1)>"},
      {"amp&lt;", "&amp; &nbsp;"},
      {std::string("bad \xff\xfe utf-8 \xc3"), std::string("\xed\xa0\x80 lone surrogate")},
      {std::string(255, 'n'), std::string(255, 'v')},
  };
}

class HostileNameTest : public InputFaultTest {
 protected:
  void OpenOnHostileFiles() {
    for (const HostileFile& file : HostileFiles()) {
      selection_.push_back(MakeFile("in/" + file.name));
      SetString(selection_.back(), "Note", file.note);
    }
    Open(selection_);
  }
  std::vector<std::string> selection_;
};

TEST_F(HostileNameTest, SeparatedValuesReadBackCellForCell) {
  OpenOnHostileFiles();
  EXPECT_TRUE(Export(Path("out")).empty());

  Rows expected = {{"File", "Note"}};
  for (const HostileFile& file : HostileFiles()) expected.push_back({file.name, file.note});
  const std::optional<Rows> rows = ReadSeparatedValues(ReadWholeFile(Path("out")), "\t");
  ASSERT_TRUE(rows.has_value()) << ReadWholeFile(Path("out"));
  EXPECT_EQ(expected, *rows);
}

TEST_F(HostileNameTest, HtmlHoldsNoMarkupButItsOwn) {
  OpenOnHostileFiles();
  EXPECT_TRUE(Export(Path("out.html"), Format::kHtml).empty());

  std::string page = ReadWholeFile(Path("out.html"));
  for (const HostileFile& file : HostileFiles()) {
    EXPECT_NE(std::string::npos, page.find("<TD>" + Escaped(file.name) + "</TD>")) << file.name;
    EXPECT_NE(std::string::npos, page.find("<TD>" + Escaped(file.note) + "</TD>")) << file.note;
  }
  for (std::string_view own :
       {"<HTML>\n<HEAD>\n<TITLE>", "</TITLE>\n</HEAD>\n<BODY>\n<TABLE BORDER=1>\n",
        "<TR><TD>", "</TD><TD>", "</TD></TR>\n", "</BODY>\n</HTML>"}) {
    EraseAll(page, own);
  }
  EXPECT_EQ(std::string::npos, page.find_first_of("<>\"")) << page;
}

TEST_F(InputFaultTest, AttributesAtTheFileSystemsLimitsAreReadWithinTheirs) {
  // Values of 64 KiB need a file system that keeps them: a memory file
  // system of the test's own.
  std::string why;
  if (!EnterPrivateMountNamespace(&why) ||
      !MountSmallFileSystem(MakeFolder("big"), 4 << 20, &why)) {
    GTEST_SKIP() << why;
  }
  const std::string file = MakeFile("big/file");
  const std::string longestPlain = "user." + std::string(250, 'p');        // 255 bytes
  const std::string longestTyped(255 - attr_layout::kTypedPrefix.size(), 't');
  const std::string full(64 * 1024 - attr_layout::kTypeCodeSize, 'x');    // no NUL in it
  SetXattr(file, longestPlain, "plain value");
  SetXattr(file, attr_layout::XattrNameFor(longestTyped), Typed(B_STRING_TYPE, "typed value"));
  SetXattr(file, attr_layout::XattrNameFor("BigText"), Typed(B_STRING_TYPE, full));
  SetXattr(file, attr_layout::XattrNameFor("BigMime"), Typed(B_MIME_TYPE, full));
  SetXattr(file, "user.big-plain", std::string(64 * 1024, 'y'));

  Open({file});
  EXPECT_TRUE(Export(Path("out")).empty());

  const std::optional<Rows> rows = ReadSeparatedValues(ReadWholeFile(Path("out")), "\t");
  ASSERT_TRUE(rows.has_value());
  ASSERT_EQ(2u, rows->size());
  std::map<std::string, std::string> cells = RowByHeader(*rows, 1);
  EXPECT_EQ("plain value", cells[longestPlain]);
  EXPECT_EQ("typed value", cells[longestTyped]);
  EXPECT_EQ(std::string(255, 'x'), cells["BigText"]);
  EXPECT_EQ(std::string(1024, 'x'), cells["BigMime"]);
  EXPECT_EQ(std::string(255, 'y'), cells["user.big-plain"]);
}

TEST_F(InputFaultTest, TypedValuesShorterThanTheirTypeReadAsZeroFilled) {
  const std::string file = MakeFile("in/short");
  struct Short {
    const char* name;
    std::string raw;  // the whole xattr value, type code included
    const char* text;
  };
  const Short cases[] = {
      {"Long2", Typed(B_INT32_TYPE, std::string("\x01\x02", 2)), "513"},
      {"UShort1", Typed(B_UINT16_TYPE, "\xff"), "255"},
      {"Int64None", Typed(B_INT64_TYPE, ""), "0"},
      {"Double3", Typed(B_DOUBLE_TYPE, std::string(3, '\0')), "0"},
      {"FloatNone", Typed(B_FLOAT_TYPE, ""), "0"},
      {"BoolNone", Typed(B_BOOL_TYPE, ""), "false"},
      {"StringNone", Typed(B_STRING_TYPE, ""), ""},
  };
  for (const Short& c : cases) SetXattr(file, attr_layout::XattrNameFor(c.name), c.raw);
  // Too short for a type code: a plain attribute under its full name.
  SetXattr(file, "user.haiku.TwoBytes", "ab");

  Open({file});
  EXPECT_TRUE(Export(Path("out")).empty());

  const std::optional<Rows> rows = ReadSeparatedValues(ReadWholeFile(Path("out")), "\t");
  ASSERT_TRUE(rows.has_value());
  ASSERT_EQ(2u, rows->size());
  std::map<std::string, std::string> cells = RowByHeader(*rows, 1);
  for (const Short& c : cases) EXPECT_EQ(c.text, cells[c.name]) << c.name;
  EXPECT_EQ("ab", cells["user.haiku.TwoBytes"]);
}

}  // namespace
