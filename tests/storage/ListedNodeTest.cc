// Nodes set from the entries a folder lists: a regular file is read through
// a descriptor of its own, everything else by path, and both must show
// exactly what a node set from the path shows. The descriptor is never taken
// from a FIFO, socket, device or link, and is released with the node.
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/storage/AttrLayout.h"
#include "platform/storage/BDirectory.h"
#include "platform/storage/BNode.h"
#include "platform/storage/StorageCounters.h"
#include "platform/support/TypeConstants.h"
#include "tests/support/RawXattr.h"
#include "tests/support/TempFolder.h"

namespace {

// A call that blocks ends the test process instead of hanging the run.
constexpr unsigned kHangLimitSeconds = 10;

struct Attr {
  std::string name;
  type_code type;
  std::string bytes;
  bool operator==(const Attr&) const = default;
};

// What a node shows: its names in order, each with its info and value, and
// a lookup of a typed and a plain name that were not listed.
std::vector<Attr> Shown(BNode& node) {
  std::vector<Attr> attrs;
  char name[B_ATTR_NAME_LENGTH];
  while (node.GetNextAttrName(name) == B_OK) {
    attr_info info{};
    Attr attr{name, 0, "<unreadable>"};
    if (node.GetAttrInfo(name, &info) == B_OK) {
      attr.type = info.type;
      attr.bytes.assign(static_cast<size_t>(info.size), '\0');
      ssize_t read = node.ReadAttr(name, 0, 0, attr.bytes.data(), attr.bytes.size());
      if (read < 0) attr.bytes = "<read failed>";
    }
    attrs.push_back(attr);
  }
  attr_info info;
  for (const char* absent : {"absent", "user.absent"}) {
    if (node.GetAttrInfo(absent, &info) != B_ENTRY_NOT_FOUND) attrs.push_back({absent, 0, "found"});
  }
  return attrs;
}

std::string Typed(type_code type, const std::string& bytes) {
  return attr_layout::JoinTypedValue(type, bytes);
}

// The entry of leaf as its folder lists it.
BEntry ListedEntry(const TempFolder& folder, const std::string& leaf) {
  BDirectory directory(folder.Path().c_str());
  BEntry entry;
  while (directory.GetNextEntry(&entry) == B_OK) {
    if (entry.PathText() == folder.PathOf(leaf)) return entry;
  }
  ADD_FAILURE() << leaf << " is not listed";
  return BEntry();
}

int OpenDescriptors() {
  int count = 0;
  if (DIR* fds = opendir("/proc/self/fd")) {
    while (readdir(fds) != nullptr) count++;
    closedir(fds);
  }
  return count;
}

// Runs body in a child process, as an unprivileged user when run as root,
// and returns its exit status (0 when every check in it held).
int InChild(const std::function<int()>& body) {
  pid_t child = fork();
  if (child == 0) {
    alarm(kHangLimitSeconds);
    if (geteuid() == 0 && (setresgid(65534, 65534, 65534) != 0 || setresuid(65534, 65534, 65534) != 0)) {
      _exit(100);
    }
    _exit(body());
  }
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

class ListedNodeTest : public testing::Test {
 protected:
  void SetUp() override {
    if (!SupportsUserXattrs("/tmp")) GTEST_SKIP() << "no user xattrs under /tmp";
    alarm(kHangLimitSeconds);
    fFile = fFolder.MakeFile("file");
    SetRawXattr(fFile, attr_layout::XattrNameFor("Title"), Typed(B_STRING_TYPE, std::string("t\0", 2)));
    SetRawXattr(fFile, attr_layout::XattrNameFor("Track"), Typed(B_INT32_TYPE, std::string("\7\0\0\0", 4)));
    SetRawXattr(fFile, "user.haiku.short", "ab");  // malformed: shown under its full name
    SetRawXattr(fFile, "user.xdg.comment", "plain");
  }
  void TearDown() override { alarm(0); }

  TempFolder fFolder{"tbt-storage", "/tmp"};
  std::string fFile;
};

TEST_F(ListedNodeTest, FileReadThroughItsDescriptorShowsWhatItsPathShows) {
  const int descriptorsBefore = OpenDescriptors();
  BEntry entry = ListedEntry(fFolder, "file");
  ASSERT_EQ(entry.Kind(), BEntry::ListedKind::kFile);
  BNode byPath(fFile.c_str());
  const std::vector<Attr> expected = {{"Title", B_STRING_TYPE, std::string("t\0", 2)},
                                      {"Track", B_INT32_TYPE, std::string("\7\0\0\0", 4)},
                                      {"user.haiku.short", B_XATTR_TYPE, "ab"},
                                      {"user.xdg.comment", B_XATTR_TYPE, "plain"}};
  std::vector<Attr> fromPath = Shown(byPath);
  std::sort(fromPath.begin(), fromPath.end(), [](auto& a, auto& b) { return a.name < b.name; });
  EXPECT_EQ(fromPath, expected);

  StorageCounters& counters = TheStorageCounters();
  {
    counters.Reset();
    BNode listed(&entry);
    ASSERT_EQ(listed.InitCheck(), B_OK);
    EXPECT_EQ(counters.opens, 1u);
    EXPECT_EQ(counters.stats, 0u);
    BNode again(fFile.c_str());
    EXPECT_EQ(Shown(listed), Shown(again));

    // Writes go through the read-only descriptor as through the path.
    EXPECT_EQ(listed.WriteAttr("New", B_INT32_TYPE, 0, "\1\0\0\0", 4), 4);
    EXPECT_EQ(RawXattr(fFile, attr_layout::XattrNameFor("New")), Typed(B_INT32_TYPE, std::string("\1\0\0\0", 4)));
    EXPECT_EQ(listed.RemoveAttr("New"), B_OK);
    EXPECT_EQ(listed.Sync(), B_OK);
    EXPECT_EQ(OpenDescriptors(), descriptorsBefore + 1);

    counters.Reset();
    listed.Unset();
    EXPECT_EQ(counters.closes, 1u);
    EXPECT_EQ(OpenDescriptors(), descriptorsBefore);
    ASSERT_EQ(listed.SetTo(&entry), B_OK);
  }
  EXPECT_EQ(OpenDescriptors(), descriptorsBefore);
}

// A node told that it will be asked for many names it may lack (an
// export's columns, what an import compares) lists its xattrs once, after
// the first miss, instead of a failing read per name; the names it has
// still show their values, and what the node itself writes or removes shows
// at once. Without being told, each lookup reads what is there now.
TEST_F(ListedNodeTest, LookupsAfterAMissCostOneListing) {
  BEntry entry = ListedEntry(fFolder, "file");
  StorageCounters& counters = TheStorageCounters();
  for (const bool listed : {true, false}) {
    SCOPED_TRACE(listed ? "a listed file" : "a path");
    BNode byPath(fFile.c_str());
    BNode fromEntry(&entry);
    BNode& node = listed ? fromEntry : byPath;
    ASSERT_EQ(node.InitCheck(), B_OK);
    node.ListAfterMiss();
    counters.Reset();
    attr_info info;
    EXPECT_EQ(node.GetAttrInfo("Absent:First", &info), B_ENTRY_NOT_FOUND);
    for (int i = 0; i < 10; i++) {
      const std::string name = "Absent:" + std::to_string(i);
      EXPECT_EQ(node.GetAttrInfo(name.c_str(), &info), B_ENTRY_NOT_FOUND) << name;
    }
    EXPECT_EQ(counters.reads, 1u);
    EXPECT_EQ(counters.listings, 1u);

    const struct {
      const char* name;
      Attr shown;
    } present[] = {
        {"Track", {"Track", B_INT32_TYPE, std::string("\7\0\0\0", 4)}},
        {"Title", {"Title", B_STRING_TYPE, std::string("t\0", 2)}},
        {"user.xdg.comment", {"user.xdg.comment", B_XATTR_TYPE, "plain"}},
        {"user.haiku.short", {"user.haiku.short", B_XATTR_TYPE, "ab"}},
    };
    for (const auto& p : present) {
      SCOPED_TRACE(p.name);
      ASSERT_EQ(node.GetAttrInfo(p.name, &info), B_OK);
      Attr attr{p.name, info.type, std::string(static_cast<size_t>(info.size), '\0')};
      EXPECT_EQ(node.ReadAttr(p.name, 0, 0, attr.bytes.data(), attr.bytes.size()), info.size);
      EXPECT_EQ(attr, p.shown);
    }
    // "short" is too short for a typed value: no typed attribute of that name.
    EXPECT_EQ(node.GetAttrInfo("short", &info), B_ENTRY_NOT_FOUND);

    ASSERT_EQ(node.WriteAttr("Absent:3", B_INT32_TYPE, 0, "\3\0\0\0", 4), 4);
    ASSERT_EQ(node.GetAttrInfo("Absent:First", &info), B_ENTRY_NOT_FOUND);
    EXPECT_EQ(node.GetAttrInfo("Absent:3", &info), B_OK);
    ASSERT_EQ(node.RemoveAttr("Track"), B_OK);
    EXPECT_EQ(node.GetAttrInfo("Track", &info), B_ENTRY_NOT_FOUND);
    ASSERT_EQ(node.RemoveAttr("Absent:3"), B_OK);
    ASSERT_EQ(node.WriteAttr("Track", B_INT32_TYPE, 0, "\7\0\0\0", 4), 4);
  }

  // Untold, a node sees what another program wrote after its first miss.
  BNode node(fFile.c_str());
  attr_info info;
  EXPECT_EQ(node.GetAttrInfo("Later", &info), B_ENTRY_NOT_FOUND);
  SetRawXattr(fFile, attr_layout::XattrNameFor("Later"), Typed(B_INT32_TYPE, std::string("\1\0\0\0", 4)));
  EXPECT_EQ(node.GetAttrInfo("Later", &info), B_OK);
}

// Special files and links are listed and read by path, never opened.
TEST_F(ListedNodeTest, SpecialFilesAndLinksAreNeverOpened) {
  const bool root = geteuid() == 0;
  ASSERT_EQ(mkfifo(fFolder.PathOf("fifo").c_str(), 0644), 0);
  const int server = socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(server, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string socketPath = fFolder.PathOf("socket");
  ASSERT_LT(socketPath.size(), sizeof address.sun_path);
  std::strcpy(address.sun_path, socketPath.c_str());
  ASSERT_EQ(bind(server, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(symlink("file", fFolder.PathOf("link").c_str()), 0);
  ASSERT_EQ(symlink("/nonexistent", fFolder.PathOf("dangling").c_str()), 0);
  std::vector<std::string> leaves = {"fifo", "socket", "link", "dangling"};
  // /dev/zero's numbers: opening it would show nothing, but it must not be opened.
  if (root && mknod(fFolder.PathOf("device").c_str(), S_IFCHR | 0666, makedev(1, 5)) == 0) {
    leaves.push_back("device");
  }
  // As root each of them can hold an xattr of its own (user ones are for files and folders).
  for (const std::string& leaf : leaves) {
    if (root) SetRawXattr(fFolder.PathOf(leaf), "trusted.own", leaf);
  }

  StorageCounters& counters = TheStorageCounters();
  for (const std::string& leaf : leaves) {
    SCOPED_TRACE(leaf);
    BEntry entry = ListedEntry(fFolder, leaf);
    EXPECT_NE(entry.Kind(), BEntry::ListedKind::kFile);
    counters.Reset();
    BNode listed(&entry);
    ASSERT_EQ(listed.InitCheck(), B_OK);
    EXPECT_EQ(counters.opens, 0u);
    // Nobody reads the FIFO, so a writer that will not wait finds no reader.
    if (leaf == "fifo") {
      const int writer = open(fFolder.PathOf("fifo").c_str(), O_WRONLY | O_NONBLOCK);
      EXPECT_EQ(writer, -1);
      EXPECT_EQ(errno, ENXIO);
      if (writer >= 0) close(writer);
    }
    std::vector<Attr> shown = Shown(listed);
    BNode byPath(fFolder.PathOf(leaf).c_str());
    EXPECT_EQ(shown, Shown(byPath));
    if (root) {
      EXPECT_EQ(shown, (std::vector<Attr>{{"trusted.own", B_XATTR_TYPE, leaf}}));
    }
  }
  close(server);
}

// An entry listed as a file may be something else by the time a node is set
// from it; the node shows what is there then, never a link's target.
TEST_F(ListedNodeTest, FileReplacedAfterListingShowsWhatIsThere) {
  const std::string other = fFolder.MakeFile("other");
  SetRawXattr(other, "user.target", "target's");
  struct Replacement {
    const char* what;
    std::function<void(const std::string&)> replace;
    status_t initCheck;
  };
  const Replacement replacements[] = {
      {"a link", [&](const std::string& p) { ASSERT_EQ(symlink(other.c_str(), p.c_str()), 0); },
       B_OK},
      {"a FIFO", [](const std::string& p) { ASSERT_EQ(mkfifo(p.c_str(), 0644), 0); }, B_OK},
      {"nothing", [](const std::string&) {}, B_ENTRY_NOT_FOUND},
  };
  for (const Replacement& r : replacements) {
    SCOPED_TRACE(r.what);
    const std::string path = fFolder.MakeFile("changing");
    BEntry entry = ListedEntry(fFolder, "changing");
    ASSERT_EQ(unlink(path.c_str()), 0);
    r.replace(path);

    BNode listed(&entry);
    EXPECT_EQ(listed.InitCheck(), r.initCheck);
    if (r.initCheck == B_OK) {
      BNode byPath(path.c_str());
      EXPECT_EQ(Shown(listed), Shown(byPath));
      attr_info info;
      EXPECT_EQ(listed.GetAttrInfo("user.target", &info), B_ENTRY_NOT_FOUND);
    }
    EXPECT_EQ(entry.Exists(), r.initCheck == B_OK);
    unlink(path.c_str());
  }
}

// When the file cannot be opened the node is reached by path and shows the
// same; each case runs in a child that cannot read the file or has no
// descriptor left.
TEST_F(ListedNodeTest, FileThatCannotBeOpenedIsReadByPath) {
  ASSERT_EQ(chmod(fFolder.Path().c_str(), 0755), 0);
  ASSERT_EQ(chmod(fFile.c_str(), 0644), 0);
  const std::string unreadable = fFolder.MakeFile("unreadable");
  SetRawXattr(unreadable, attr_layout::XattrNameFor("Title"), Typed(B_STRING_TYPE, "u"));
  SetRawXattr(unreadable, "user.xdg.comment", "plain");
  ASSERT_EQ(chmod(unreadable.c_str(), 0), 0);

  struct Case {
    const char* what;
    const char* leaf;
    bool noDescriptorsLeft;
  };
  const Case cases[] = {{"no read permission", "unreadable", false},
                        {"no descriptor left", "file", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = fFolder.PathOf(c.leaf);
    const int status = InChild([&] {
      BEntry entry = ListedEntry(fFolder, c.leaf);
      BNode byPath(path.c_str());
      const std::vector<Attr> expected = Shown(byPath);
      if (expected.empty()) return 1;
      if (c.noDescriptorsLeft) {
        // The lowest free descriptor becomes the limit, so the next open fails.
        const int lowestFree = dup(0);
        if (lowestFree < 0) return 2;
        close(lowestFree);
        const rlimit limit{static_cast<rlim_t>(lowestFree), static_cast<rlim_t>(lowestFree)};
        if (setrlimit(RLIMIT_NOFILE, &limit) != 0) return 2;
      }
      TheStorageCounters().Reset();
      BNode listed(&entry);
      if (listed.InitCheck() != B_OK) return 3;
      if (TheStorageCounters().opens != 1 || TheStorageCounters().stats != 1) return 4;
      return Shown(listed) == expected ? 0 : 5;
    });
    EXPECT_EQ(status, 0);
  }
}

}  // namespace

namespace {

// The names each node of a folder yields, set from its listed entry and
// from its path, with the status that ends each enumeration.
struct NamesOf {
  std::vector<std::string> names;
  status_t end = B_OK;
  bool operator==(const NamesOf&) const = default;
};

NamesOf Names(BNode& node) {
  NamesOf result;
  char name[B_ATTR_NAME_LENGTH];
  while ((result.end = node.GetNextAttrName(name)) == B_OK) result.names.push_back(name);
  return result;
}

// Listing xattrs needs no right to read, reading them does: a file or
// folder the user cannot read yields no names at all, never its typed
// attributes under their raw xattr names. Runs as a user the modes bind.
TEST_F(ListedNodeTest, NodeThatCannotBeReadYieldsNoNames) {
  ASSERT_EQ(chmod(fFolder.Path().c_str(), 0755), 0);
  ASSERT_EQ(chmod(fFile.c_str(), 0644), 0);
  const std::string typed = Typed(B_STRING_TYPE, std::string("t\0", 2));
  const std::string secret = fFolder.MakeFile("secret.txt");
  SetRawXattr(secret, attr_layout::XattrNameFor("Title"), typed);
  const std::string plainOnly = fFolder.MakeFile("plain-only");
  SetRawXattr(plainOnly, "user.xdg.comment", "plain");
  const std::string sub = fFolder.PathOf("sub");
  ASSERT_EQ(mkdir(sub.c_str(), 0755), 0);
  SetRawXattr(sub, attr_layout::XattrNameFor("Title"), typed);
  for (const std::string& path : {secret, plainOnly, sub}) ASSERT_EQ(chmod(path.c_str(), 0), 0);

  struct Case {
    const char* leaf;
    NamesOf shown;
  };
  const Case cases[] = {
      {"file", {{"Title", "Track", "user.haiku.short", "user.xdg.comment"}, B_ENTRY_NOT_FOUND}},
      {"secret.txt", {{}, B_PERMISSION_DENIED}},
      {"plain-only", {{}, B_PERMISSION_DENIED}},
      {"sub", {{}, B_PERMISSION_DENIED}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.leaf);
    const int status = InChild([&] {
      BEntry entry = ListedEntry(fFolder, c.leaf);
      BNode listed(&entry);
      BNode byPath(fFolder.PathOf(c.leaf).c_str());
      if (listed.InitCheck() != B_OK || byPath.InitCheck() != B_OK) return 1;
      NamesOf fromEntry = Names(listed);
      NamesOf fromPath = Names(byPath);
      std::sort(fromEntry.names.begin(), fromEntry.names.end());
      std::sort(fromPath.names.begin(), fromPath.names.end());
      if (!(fromEntry == c.shown)) return 2;
      if (!(fromPath == c.shown)) return 3;
      // The error ends the enumeration once; then it is over.
      char name[B_ATTR_NAME_LENGTH];
      return listed.GetNextAttrName(name) == B_ENTRY_NOT_FOUND ? 0 : 4;
    });
    EXPECT_EQ(status, 0);
  }
}

}  // namespace
