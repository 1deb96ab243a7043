/*
 * Checks how BNode attributes map onto Linux extended attributes. A typed attribute lives in an
 * xattr named "user.haiku." plus the escaped name, and its value is the type code's bytes followed
 * by the data; an xattr that does not fit this form appears under its full name as B_XATTR_TYPE.
 * The tests work from both sides: they set raw xattrs and read them through a node, or write
 * through a node and compare the raw bytes. ReadAll joins enumeration, info and read into one
 * pass, so its callers test the three together. Later tests count system calls and check that what
 * a node remembers does not go stale.
 */
#include "platform/storage/BNode.h"

#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/storage/AttrLayout.h"
#include "platform/storage/StorageCounters.h"
#include "platform/support/TypeConstants.h"
#include "tests/support/RawXattr.h"
#include "tests/support/TempFolder.h"

namespace {

// Copies the code as it lies in memory, so the expected prefix is in host byte order, just as a
// native write of the integer would leave it.
std::string TypeBytes(type_code type) {
  return std::string(reinterpret_cast<const char*>(&type), sizeof type);
}

struct Attr {
  std::string name;
  type_code type;
  std::string bytes;
};

// Every attribute of a node, by enumeration, GetAttrInfo and ReadAttr.
std::vector<Attr> ReadAll(BNode& node) {
  std::vector<Attr> attrs;
  char name[B_ATTR_NAME_LENGTH];
  while (node.GetNextAttrName(name) == B_OK) {
    attr_info info;
    EXPECT_EQ(node.GetAttrInfo(name, &info), B_OK) << name;
    // The buffer is sized from GetAttrInfo alone, so the next check fails if the info and the
    // value disagree about the length. An empty attribute gives a zero-length read.
    std::string bytes(static_cast<size_t>(info.size), '\0');
    // Type 0 is passed for attributes of different types, so a read must not depend on the caller
    // knowing the type.
    EXPECT_EQ(node.ReadAttr(name, 0, 0, bytes.data(), bytes.size()), info.size) << name;
    // The name is copied into a std::string here, because the next GetNextAttrName overwrites the
    // buffer.
    attrs.push_back({name, info.type, bytes});
  }
  return attrs;
}

// Returns a pointer into the given vector, or null when no name matches. The pointer holds only
// while that vector is alive and unchanged.
const Attr* Find(const std::vector<Attr>& attrs, const std::string& name) {
  for (const Attr& attr : attrs) {
    if (attr.name == name) return &attr;
  }
  return nullptr;
}

// Gives each test a fresh file in its own folder, since the test framework builds a new fixture
// for each test. No xattr set by one test can therefore reach another.
class NodeTest : public testing::Test {
 protected:
  void SetUp() override {
    // A skip in SetUp returns at once and keeps the test body from running, so no test sees the
    // empty fFile.
    if (!SupportsUserXattrs("/tmp")) GTEST_SKIP() << "no user xattrs under /tmp";
    fFile = fFolder.MakeFile("file");
  }

  TempFolder fFolder{"tbt-storage", "/tmp"};
  std::string fFile;
};

TEST_F(NodeTest, ReadsTypedXattrsWrittenByOtherTools) {
  // Explicit lengths keep the zero bytes that a plain literal would lose: "text/plain" is 10
  // characters and is stored as 11 bytes. The width bytes 80 02 00 00 are 640 in little-endian
  // order.
  const Attr written[] = {
      {"BEOS:TYPE", B_MIME_TYPE, std::string("text/plain\0", 11)},
      {"Media:Width", B_INT32_TYPE, std::string("\x80\x02\x00\x00", 4)},
      {"a/b%c", B_STRING_TYPE, std::string("slash and percent\0", 18)},
      {"empty", B_RAW_TYPE, ""},
      {"binary", B_RAW_TYPE, std::string("\0\xff\0", 3)},
  };
  for (const Attr& attr : written) {
    SetRawXattr(fFile, attr_layout::XattrNameFor(attr.name), TypeBytes(attr.type) + attr.bytes);
  }
  // The raw name is spelled out so that the escaping is checked apart from XattrNameFor: '/'
  // becomes "%\" and '%' becomes "%%", which turns "a/b%c" into "a%\b%%c". The substr skips the
  // four type bytes.
  ASSERT_EQ(RawXattr(fFile, "user.haiku.a%\\b%%c").substr(4), written[2].bytes);

  BNode node(fFile.c_str());
  ASSERT_EQ(node.InitCheck(), B_OK);
  std::vector<Attr> read = ReadAll(node);
  // With the counts equal and each written name found below, the node can have added no extra
  // attribute. The lookup goes by name because the order belongs to the file system.
  ASSERT_EQ(read.size(), std::size(written));
  for (const Attr& attr : written) {
    const Attr* found = Find(read, attr.name);
    ASSERT_NE(found, nullptr) << attr.name;
    EXPECT_EQ(found->type, attr.type) << attr.name;
    EXPECT_EQ(found->bytes, attr.bytes) << attr.name;
  }
}

TEST_F(NodeTest, WriteAttrProducesExactlyTheTypedLayout) {
  BNode node(fFile.c_str());
  const int32 width = 640;
  // The result counts the caller's data without the type prefix: 4 here, although the xattr itself
  // takes 8 bytes.
  ASSERT_EQ(node.WriteAttr("Media:Width", B_INT32_TYPE, 0, &width, sizeof width), 4);
  ASSERT_EQ(node.WriteAttr("50%/off", B_STRING_TYPE, 0, "sale", 5), 5);
  // A null buffer is accepted when the length is 0, and the attribute is still created.
  ASSERT_EQ(node.WriteAttr("nothing", B_RAW_TYPE, 0, nullptr, 0), 0);

  std::vector<std::string> names = RawXattrNames(fFile);
  // Sorting makes the comparison independent of the order in which the file system lists names.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"user.haiku.50%%%\\off", "user.haiku.Media:Width",
                                             "user.haiku.nothing"}));
  EXPECT_EQ(RawXattr(fFile, "user.haiku.Media:Width"),
            TypeBytes(B_INT32_TYPE) + std::string(reinterpret_cast<const char*>(&width), 4));
  EXPECT_EQ(RawXattr(fFile, "user.haiku.50%%%\\off"),
            TypeBytes(B_STRING_TYPE) + std::string("sale\0", 5));
  // An empty attribute is not an empty xattr: the four type bytes remain, and they set it apart
  // from a malformed one.
  EXPECT_EQ(RawXattr(fFile, "user.haiku.nothing"), TypeBytes(B_RAW_TYPE));

  // Replacing keeps one xattr and drops the old value entirely.
  ASSERT_EQ(node.WriteAttr("Media:Width", B_INT8_TYPE, 0, "\x07", 1), 1);
  // The xattr shrinks from eight bytes to five, so neither the old type nor the tail of the old
  // integer is left.
  EXPECT_EQ(RawXattr(fFile, "user.haiku.Media:Width"), TypeBytes(B_INT8_TYPE) + "\x07");
}

TEST_F(NodeTest, WriteAttrAtAnOffsetKeepsTheBytesBefore) {
  BNode node(fFile.c_str());
  ASSERT_EQ(node.WriteAttr("text", B_STRING_TYPE, 0, "abcdef", 6), 6);
  // Only the two bytes at offset 2 change: "ab" before them and "ef" after them stay, so a write
  // inside a value does not cut it short.
  ASSERT_EQ(node.WriteAttr("text", B_STRING_TYPE, 2, "XY", 2), 2);
  EXPECT_EQ(RawXattr(fFile, "user.haiku.text"), TypeBytes(B_STRING_TYPE) + "abXYef");
  // The attribute does not exist yet, so the three bytes before the offset are filled with zeros
  // and the value becomes four bytes long. The result still counts just the one byte given.
  ASSERT_EQ(node.WriteAttr("gap", B_RAW_TYPE, 3, "Z", 1), 1);
  EXPECT_EQ(RawXattr(fFile, "user.haiku.gap"), TypeBytes(B_RAW_TYPE) + std::string("\0\0\0Z", 4));
  EXPECT_EQ(node.WriteAttr("text", B_STRING_TYPE, -1, "X", 1), B_BAD_VALUE);
}

TEST_F(NodeTest, PlainXattrsAreXatrUnderTheirFullName) {
  SetRawXattr(fFile, "user.xdg.comment", "made on Linux");
  // Zero bytes at both ends show that a plain value is carried by its length and not treated as a
  // C string.
  SetRawXattr(fFile, "user.binary", std::string("\0\x01\0", 3));
  SetRawXattr(fFile, "user.empty", "");

  BNode node(fFile.c_str());
  std::vector<Attr> read = ReadAll(node);
  ASSERT_EQ(read.size(), 3u);
  // The first element spells out its pair type because the loop deduces the list's element type
  // from it; the bare braces that follow have no type of their own.
  for (const auto& [name, bytes] : {std::pair<std::string, std::string>{"user.xdg.comment",
                                                                        "made on Linux"},
                                    {"user.binary", std::string("\0\x01\0", 3)},
                                    {"user.empty", ""}}) {
    const Attr* found = Find(read, name);
    ASSERT_NE(found, nullptr) << name;
    EXPECT_EQ(found->type, B_XATTR_TYPE) << name;
    EXPECT_EQ(found->bytes, bytes) << name;
  }
}

TEST_F(NodeTest, NamesComeInFileSystemOrder) {
  // The names are set out of alphabetical order, and the expected list comes from the raw listing,
  // so a node that sorted its names would fail unless the file system happened to list them
  // sorted.
  for (const char* name : {"zeta", "alpha", "mid", "beta", "omega"}) {
    SetRawXattr(fFile, attr_layout::XattrNameFor(name), TypeBytes(B_RAW_TYPE));
  }
  SetRawXattr(fFile, "user.plain", "p");
  std::vector<std::string> expected;
  for (const std::string& xattrName : RawXattrNames(fFile)) {
    // TypedNameFrom yields the decoded name for a typed xattr and nothing for "user.plain", which
    // then keeps its full name. This mirrors the two forms in which a node shows names.
    expected.push_back(attr_layout::TypedNameFrom(xattrName).value_or(xattrName));
  }
  BNode node(fFile.c_str());
  std::vector<std::string> names;
  for (const Attr& attr : ReadAll(node)) names.push_back(attr.name);
  EXPECT_EQ(names, expected);

  // After a rewind the same names come again.
  ASSERT_EQ(node.RewindAttrs(), B_OK);
  char name[B_ATTR_NAME_LENGTH];
  ASSERT_EQ(node.GetNextAttrName(name), B_OK);
  EXPECT_EQ(name, expected.front());
}

// One xattr under the typed prefix that breaks the typed layout, with the raw value that must come
// back unchanged.
struct MalformedCase {
  const char* xattrName;
  std::string value;
  const char* decodedName;  // the name a lenient reader would make of it, or null
};

TEST_F(NodeTest, MalformedTypedXattrsShowAsPlainXattrs) {
  // The ways to break the layout are a value shorter than the four type bytes, a '%' followed by
  // neither '%' nor '\', a '%' at the end, an unescaped slash, and nothing after the prefix. The
  // last four carry a full type and data, so the name alone disqualifies them.
  const MalformedCase cases[] = {
      {"user.haiku.short", "ab", "short"},
      {"user.haiku.none", "", "none"},
      {"user.haiku.bad%x", TypeBytes(B_INT32_TYPE) + "1234", nullptr},
      {"user.haiku.trailing%", TypeBytes(B_INT32_TYPE) + "1234", nullptr},
      {"user.haiku.raw/slash", TypeBytes(B_INT32_TYPE) + "1234", "raw/slash"},
      {"user.haiku.", TypeBytes(B_INT32_TYPE) + "1234", nullptr},
  };
  for (const MalformedCase& c : cases) SetRawXattr(fFile, c.xattrName, c.value);

  BNode node(fFile.c_str());
  std::vector<Attr> read = ReadAll(node);
  EXPECT_EQ(read.size(), std::size(cases));
  for (const MalformedCase& c : cases) {
    const Attr* found = Find(read, c.xattrName);
    ASSERT_NE(found, nullptr) << c.xattrName;
    EXPECT_EQ(found->type, B_XATTR_TYPE) << c.xattrName;
    EXPECT_EQ(found->bytes, c.value) << c.xattrName;
    // Asking for "short" must not find "user.haiku.short"; otherwise one xattr would answer to two
    // names. Rows with null have no decoded name worth trying.
    if (c.decodedName != nullptr) {
      attr_info info;
      EXPECT_EQ(node.GetAttrInfo(c.decodedName, &info), B_ENTRY_NOT_FOUND) << c.decodedName;
    }
  }
  // A well-formed typed xattr is reached by its decoded name only.
  SetRawXattr(fFile, "user.haiku.good", TypeBytes(B_INT8_TYPE) + "x");
  attr_info info;
  // The raw name of a well-formed typed xattr is refused for info and, below, for removal,
  // although the xattr exists under exactly that name.
  EXPECT_EQ(node.GetAttrInfo("user.haiku.good", &info), B_ENTRY_NOT_FOUND);
  EXPECT_EQ(node.GetAttrInfo("good", &info), B_OK);
  EXPECT_EQ(node.RemoveAttr("user.haiku.good"), B_ENTRY_NOT_FOUND);
}

TEST_F(NodeTest, SymbolicLinkShowsItsOwnXattrsOnly) {
  SetRawXattr(fFile, attr_layout::XattrNameFor("target-only"), TypeBytes(B_RAW_TYPE) + "t");
  SetRawXattr(fFile, "user.plain", "t");
  const std::string link = fFolder.PathOf("link");
  ASSERT_EQ(symlink(fFile.c_str(), link.c_str()), 0);

  BNode linkNode(link.c_str());
  ASSERT_EQ(linkNode.InitCheck(), B_OK);
  // The count is compared with the link's own raw listing and not with zero, because a system may
  // put attributes such as a security label on the link itself.
  std::vector<std::string> linkOwn = RawXattrNames(link);
  std::vector<Attr> read = ReadAll(linkNode);
  EXPECT_EQ(read.size(), linkOwn.size());
  EXPECT_EQ(Find(read, "target-only"), nullptr);
  EXPECT_EQ(Find(read, "user.plain"), nullptr);
  attr_info info;
  EXPECT_EQ(linkNode.GetAttrInfo("target-only", &info), B_ENTRY_NOT_FOUND);
  EXPECT_EQ(linkNode.GetAttrInfo("user.plain", &info), B_ENTRY_NOT_FOUND);

  // Linux refuses user xattrs on a link; the target is left alone.
  EXPECT_EQ(linkNode.WriteAttr("new", B_RAW_TYPE, 0, "n", 1), -EPERM);
  // RawXattr answers "<absent>" for an xattr that is not there, so this proves that the write did
  // not pass through the link to the file.
  EXPECT_EQ(RawXattr(fFile, attr_layout::XattrNameFor("new")), "<absent>");

  // A dangling link is a node too.
  const std::string dangling = fFolder.PathOf("dangling");
  ASSERT_EQ(symlink("/nonexistent/target", dangling.c_str()), 0);
  EXPECT_EQ(BNode(dangling.c_str()).InitCheck(), B_OK);
}

TEST_F(NodeTest, MissingNodeFailsEveryCall) {
  BNode node(fFolder.PathOf("missing").c_str());
  EXPECT_EQ(node.InitCheck(), B_ENTRY_NOT_FOUND);
  char name[B_ATTR_NAME_LENGTH];
  // These calls are required to fail, but the exact code is left open; InitCheck is where the
  // reason is pinned.
  EXPECT_NE(node.GetNextAttrName(name), B_OK);
  attr_info info;
  EXPECT_NE(node.GetAttrInfo("x", &info), B_OK);
  EXPECT_LT(node.WriteAttr("x", B_RAW_TYPE, 0, "x", 1), 0);
  // The cast picks the path constructor, as a bare null could also match the one that takes an
  // entry pointer.
  EXPECT_EQ(BNode(static_cast<const char*>(nullptr)).InitCheck(), B_BAD_VALUE);
  EXPECT_EQ(BNode("").InitCheck(), B_BAD_VALUE);

  // A node that vanishes after it was set reports the error, not a crash.
  BNode vanishing(fFile.c_str());
  ASSERT_EQ(unlink(fFile.c_str()), 0);
  // A vanished file gives the same code as a missing attribute, so a caller cannot tell the two
  // apart from this result.
  EXPECT_EQ(vanishing.GetAttrInfo("x", &info), B_ENTRY_NOT_FOUND);
  EXPECT_EQ(vanishing.GetNextAttrName(name), B_ENTRY_NOT_FOUND);
}

TEST_F(NodeTest, ReadAttrCopiesThePartAsked) {
  BNode node(fFile.c_str());
  ASSERT_EQ(node.WriteAttr("text", B_STRING_TYPE, 0, "0123456789", 10), 10);
  char buffer[16] = {};
  EXPECT_EQ(node.ReadAttr("text", B_STRING_TYPE, 0, buffer, 4), 4);
  EXPECT_EQ(std::string(buffer, 4), "0123");
  // Seven bytes into a ten-byte value leaves three, so the result is 3 even though the buffer has
  // room for 16.
  EXPECT_EQ(node.ReadAttr("text", 0, 7, buffer, sizeof buffer), 3);
  EXPECT_EQ(std::string(buffer, 3), "789");
  // An offset at the end or beyond it reads 0 bytes and is no error; a negative offset is refused.
  EXPECT_EQ(node.ReadAttr("text", 0, 10, buffer, sizeof buffer), 0);
  EXPECT_EQ(node.ReadAttr("text", 0, 99, buffer, sizeof buffer), 0);
  EXPECT_EQ(node.ReadAttr("text", 0, -1, buffer, sizeof buffer), B_BAD_VALUE);
  EXPECT_EQ(node.ReadAttr("absent", 0, 0, buffer, sizeof buffer), B_ENTRY_NOT_FOUND);
}

TEST_F(NodeTest, RemoveAttrRemovesTypedAndPlainXattrs) {
  BNode node(fFile.c_str());
  ASSERT_EQ(node.WriteAttr("typed", B_RAW_TYPE, 0, "t", 1), 1);
  SetRawXattr(fFile, "user.plain", "p");
  // One byte is too short for a type code, so this xattr counts as plain and is removed by its
  // full name.
  SetRawXattr(fFile, "user.haiku.short", "s");
  EXPECT_EQ(node.RemoveAttr("typed"), B_OK);
  EXPECT_EQ(node.RemoveAttr("user.plain"), B_OK);
  EXPECT_EQ(node.RemoveAttr("user.haiku.short"), B_OK);
  EXPECT_EQ(node.RemoveAttr("typed"), B_ENTRY_NOT_FOUND);
  EXPECT_TRUE(RawXattrNames(fFile).empty());
}

TEST_F(NodeTest, InfoThenReadCostsOneGetxattr) {
  BNode node(fFile.c_str());
  ASSERT_EQ(node.WriteAttr("typed", B_INT32_TYPE, 0, "\1\0\0\0", 4), 4);
  SetRawXattr(fFile, "user.plain", "p");
  SetRawXattr(fFile, "user.haiku.short", "s");
  // The counters are shared by the whole process, so each measurement has to reset them first.
  StorageCounters& counters = TheStorageCounters();

  struct CostCase {
    const char* name;
    uint64_t reads;     // for GetAttrInfo and ReadAttr together
    uint64_t listings;
  };
  // In this order on one node: the first name with an xattr namespace lists
  // the node's names, and later ones read only what the listing holds.
  const CostCase cases[] = {
      {"typed", 1, 0},             // the typed xattr
      {"absent", 1, 0},            // no namespace: only the typed xattr is tried
      {"user.plain", 1, 1},        // listed: only the plain xattr is read
      {"user.haiku.short", 1, 0},  // malformed, read as the plain xattr it is
      {"user.absent", 0, 0},       // in neither form in the listing
  };
  for (const CostCase& c : cases) {
    counters.Reset();
    attr_info info;
    char buffer[8];
    // The read is made only when the info succeeds. A total of 1 for a found name therefore means
    // that ReadAttr reused the value GetAttrInfo had fetched, while for "absent" the 1 is the
    // failed lookup alone.
    if (node.GetAttrInfo(c.name, &info) == B_OK) node.ReadAttr(c.name, 0, 0, buffer, sizeof buffer);
    EXPECT_EQ(counters.reads, c.reads) << c.name;
    EXPECT_EQ(counters.listings, c.listings) << c.name;
  }

  // Enumeration: one listing, and one size query for each "user.haiku." xattr.
  counters.Reset();
  // The node is built after the reset, so the cost of setting it is part of the totals below.
  BNode fresh(fFile.c_str());
  char name[B_ATTR_NAME_LENGTH];
  int count = 0;
  while (fresh.GetNextAttrName(name) == B_OK) count++;
  EXPECT_EQ(count, 3);
  EXPECT_EQ(counters.listings, 1u);
  // The two reads are for "typed" and "user.haiku.short", whose values decide whether they are
  // typed; "user.plain" is settled by its name.
  EXPECT_EQ(counters.reads, 2u);
  EXPECT_EQ(counters.stats, 1u);
}

TEST_F(NodeTest, ReadAfterWriteSeesTheNewValue) {
  BNode node(fFile.c_str());
  ASSERT_EQ(node.WriteAttr("v", B_STRING_TYPE, 0, "old", 4), 4);
  attr_info info;
  // This call lets the node remember the old value. The write that follows must discard it, or the
  // read would return the 4 bytes of "old" and not the 6 of "newer".
  ASSERT_EQ(node.GetAttrInfo("v", &info), B_OK);
  ASSERT_EQ(node.WriteAttr("v", B_STRING_TYPE, 0, "newer", 6), 6);
  char buffer[16] = {};
  EXPECT_EQ(node.ReadAttr("v", 0, 0, buffer, sizeof buffer), 6);
  EXPECT_STREQ(buffer, "newer");

  // Info for one name does not answer a read of another.
  ASSERT_EQ(node.WriteAttr("w", B_STRING_TYPE, 0, "w", 2), 2);
  ASSERT_EQ(node.GetAttrInfo("v", &info), B_OK);
  EXPECT_EQ(node.ReadAttr("w", 0, 0, buffer, sizeof buffer), 2);
  EXPECT_STREQ(buffer, "w");
}

// Lookups of names with an xattr namespace are answered from one listing;
// they must find what direct reads would, and the node's own writes and
// removals must show at once.
TEST_F(NodeTest, NamespacedLookupsFindWhatIsThere) {
  // A typed attribute may itself have a name that starts with "user."; this one is stored as
  // "user.haiku.user.typed". A lookup must therefore consider the typed form before taking such a
  // name for a plain xattr.
  SetRawXattr(fFile, attr_layout::XattrNameFor("user.typed"), TypeBytes(B_INT32_TYPE) + "abcd");
  SetRawXattr(fFile, "user.haiku.good", TypeBytes(B_RAW_TYPE) + "g");
  SetRawXattr(fFile, "user.haiku.short", "s");
  SetRawXattr(fFile, "user.plain", "p");
  struct LookupCase {
    const char* name;
    status_t status;
    type_code type;
    const char* bytes;
  };
  const LookupCase cases[] = {
      {"user.typed", B_OK, B_INT32_TYPE, "abcd"},            // typed, with a namespace in its name
      {"user.plain", B_OK, B_XATTR_TYPE, "p"},
      {"user.haiku.short", B_OK, B_XATTR_TYPE, "s"},         // malformed: plain, full name
      {"user.haiku.good", B_ENTRY_NOT_FOUND, 0, ""},         // only under its decoded name
      {"user.haiku.user.typed", B_ENTRY_NOT_FOUND, 0, ""},
      {"user.missing", B_ENTRY_NOT_FOUND, 0, ""},
      {"trusted.missing", B_ENTRY_NOT_FOUND, 0, ""},
  };
  BNode node(fFile.c_str());
  for (const LookupCase& c : cases) {
    attr_info info{};
    ASSERT_EQ(node.GetAttrInfo(c.name, &info), c.status) << c.name;
    if (c.status != B_OK) continue;
    EXPECT_EQ(info.type, c.type) << c.name;
    std::string bytes(static_cast<size_t>(info.size), '\0');
    EXPECT_EQ(node.ReadAttr(c.name, 0, 0, bytes.data(), bytes.size()), info.size) << c.name;
    EXPECT_EQ(bytes, c.bytes) << c.name;
  }

  attr_info info;
  // The loop above has already made the node take its listing, so this write and the removal below
  // must be reflected in it or make it void.
  ASSERT_EQ(node.WriteAttr("user.new", B_INT32_TYPE, 0, "1234", 4), 4);
  EXPECT_EQ(node.GetAttrInfo("user.new", &info), B_OK);
  ASSERT_EQ(node.RemoveAttr("user.plain"), B_OK);
  EXPECT_EQ(node.GetAttrInfo("user.plain", &info), B_ENTRY_NOT_FOUND);
  // What others add shows once the node is set again.
  SetRawXattr(fFile, "user.added", "a");
  // Setting the node again, even to the same path, drops the old listing, which did not hold
  // "user.added".
  ASSERT_EQ(node.SetTo(fFile.c_str()), B_OK);
  EXPECT_EQ(node.GetAttrInfo("user.added", &info), B_OK);
}

TEST_F(NodeTest, NamesTooLongForLinuxAreRefused) {
  BNode node(fFile.c_str());
  // 11 bytes of prefix leave 244 for the escaped name.
  const std::string fits(244, 'n');
  EXPECT_EQ(node.WriteAttr(fits.c_str(), B_RAW_TYPE, 0, "x", 1), 1);
  // Each slash takes two bytes once escaped, so 130 of them become 260 and pass 244. The limit
  // applies to the escaped length, not to the length the caller sees.
  const std::string escapedTooLong(130, '/');
  EXPECT_EQ(node.WriteAttr(escapedTooLong.c_str(), B_RAW_TYPE, 0, "x", 1), B_NAME_TOO_LONG);
  attr_info info;
  // Such a name cannot exist on the file, so a lookup says "not found" where a write says "too
  // long".
  EXPECT_EQ(node.GetAttrInfo(escapedTooLong.c_str(), &info), B_ENTRY_NOT_FOUND);
  EXPECT_EQ(node.GetAttrInfo(fits.c_str(), &info), B_OK);
}

// tmpfs keeps values up to Linux's 64 KiB limit, which ext4 does not.
TEST(NodeLargeValueTest, ReadsValuesAndListsBeyondTheFirstBuffer) {
  if (!SupportsUserXattrs("/dev/shm", 65536)) GTEST_SKIP() << "no large user xattrs in /dev/shm";
  TempFolder folder("tbt-storage", "/dev/shm");
  const std::string file = folder.MakeFile("big");
  BNode node(file.c_str());
  // 65532 bytes of data and 4 of type make exactly 65536, the largest value allowed. One more byte
  // must fail, as checked below.
  std::string value(65532, '\0');
  // Steps of 7 run through all 256 byte values before repeating, so lost bytes or a shift by
  // anything but a multiple of 256 would show.
  for (size_t i = 0; i < value.size(); i++) value[i] = static_cast<char>(i * 7);
  ASSERT_EQ(node.WriteAttr("big", B_RAW_TYPE, 0, value.data(), value.size()), 65532);
  EXPECT_LT(node.WriteAttr("bigger", B_RAW_TYPE, 0, value.data(), value.size() + 1), 0);
  std::vector<std::string> longNames;
  // With prefix and terminating zero, each name takes 213 or 214 bytes in the kernel's list, about
  // 8.5 KB for all 40, so a small first buffer cannot hold it.
  for (int i = 0; i < 40; i++) {
    longNames.push_back(std::string(200, 'a') + std::to_string(i));
    ASSERT_EQ(node.WriteAttr(longNames.back().c_str(), B_RAW_TYPE, 0, "", 0), 0);
  }

  // A second node starts without anything the writing node may remember, so the values and the
  // list must come from the file.
  BNode reader(file.c_str());
  std::vector<Attr> read = ReadAll(reader);
  // Forty long names and "big" make 41, which also shows that the refused "bigger" left nothing
  // behind.
  ASSERT_EQ(read.size(), 41u);
  const Attr* big = Find(read, "big");
  ASSERT_NE(big, nullptr);
  EXPECT_EQ(big->bytes, value);
  for (const std::string& name : longNames) EXPECT_NE(Find(read, name), nullptr) << name;
}

}  // namespace
