/*
 * Checks how BDirectory lists a folder: the order, links, special files, errors, and what a
 * listing costs in storage calls. Each test fills a temporary folder through plain system calls,
 * then draws entries with GetNextEntry until the status is no longer B_OK. The counters run on
 * from call to call, so a test resets them right before the calls it means to count.
 */
#include "platform/storage/BDirectory.h"

#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/storage/BNode.h"
#include "platform/storage/StorageCounters.h"
#include "tests/support/TempFolder.h"

namespace {

// A call that blocks ends the test process instead of hanging the run.
constexpr unsigned kHangLimitSeconds = 10;

class DirectoryTest : public testing::Test {
 protected:
  void SetUp() override { alarm(kHangLimitSeconds); }
  // Takes back the alarm, which would otherwise still be running when the next test of the same
  // process starts.
  void TearDown() override { alarm(0); }

  // The leaf names GetNextEntry yields, in order, and the status that ended them.
  std::vector<std::string> ReadNames(BDirectory& folder, status_t* end) {
    std::vector<std::string> names;
    BEntry entry;
    char name[B_FILE_NAME_LENGTH];
    // The status is stored before it is compared, so end is set even for an empty folder, and the
    // caller can tell the normal end from an error.
    while ((*end = folder.GetNextEntry(&entry)) == B_OK) {
      EXPECT_EQ(entry.GetName(name), B_OK);
      names.push_back(name);
    }
    return names;
  }

  TempFolder fFolder{"tbt-storage", "/tmp"};
};

TEST_F(DirectoryTest, YieldsEntriesSortedByBytesWithoutDots) {
  // Made out of order, with names whose byte order differs from a numeric or dictionary sort: "10"
  // comes before "9" because '1' is less than '9', and "Zeta" before "a". The name starting with
  // byte 0xc3 comes last only if bytes compare as unsigned.
  const std::vector<std::string> leaves = {"b", "B", "a b", "a", "Zeta", "_x", "\xc3\xa9t\xc3\xa9",
                                           "10", "9", ".hidden"};
  for (const std::string& leaf : leaves) fFolder.MakeFile(leaf);
  ASSERT_EQ(mkdir(fFolder.PathOf("sub").c_str(), 0755), 0);

  BDirectory folder(fFolder.Path().c_str());
  ASSERT_EQ(folder.InitCheck(), B_OK);
  status_t end;
  std::vector<std::string> names = ReadNames(folder, &end);
  EXPECT_EQ(end, B_ENTRY_NOT_FOUND);
  EXPECT_EQ(names, (std::vector<std::string>{".hidden", "10", "9", "B", "Zeta", "_x", "a", "a b",
                                             "b", "sub", "\xc3\xa9t\xc3\xa9"}));
  BEntry entry;
  EXPECT_EQ(folder.GetNextEntry(&entry), B_ENTRY_NOT_FOUND);
  // Ten files and one folder. The count is asked after the listing has ended, so it must not
  // depend on the read position.
  EXPECT_EQ(folder.CountEntries(), 11);

  ASSERT_EQ(folder.Rewind(), B_OK);
  ASSERT_EQ(folder.GetNextEntry(&entry), B_OK);
  EXPECT_EQ(entry.PathText(), fFolder.PathOf(".hidden"));
}

TEST_F(DirectoryTest, EntriesDoNotFollowLinks) {
  fFolder.MakeFile("file");
  ASSERT_EQ(symlink("file", fFolder.PathOf("link").c_str()), 0);
  BDirectory folder(fFolder.Path().c_str());
  BEntry entry;
  ASSERT_EQ(folder.GetNextEntry(&entry), B_OK);
  EXPECT_TRUE(entry.IsFile());
  ASSERT_EQ(folder.GetNextEntry(&entry), B_OK);
  EXPECT_TRUE(entry.IsSymLink());
  EXPECT_FALSE(entry.IsFile());
  EXPECT_EQ(entry.PathText(), fFolder.PathOf("link"));

  ASSERT_EQ(folder.Rewind(), B_OK);
  ASSERT_EQ(folder.GetNextEntry(&entry), B_OK);
  // With true as the second argument the link is followed, so the entry takes the target's path.
  // The call before it only steps over "file", which sorts first.
  ASSERT_EQ(folder.GetNextEntry(&entry, true), B_OK);
  EXPECT_EQ(entry.PathText(), fFolder.PathOf("file"));
}

TEST_F(DirectoryTest, FifoAndSocketInAFolderDoNotBlock) {
  ASSERT_EQ(mkfifo(fFolder.PathOf("fifo").c_str(), 0644), 0);
  int server = socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(server, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::string socketPath = fFolder.PathOf("socket");
  // The path must be strictly shorter than the array, because strcpy also writes the terminating
  // zero.
  ASSERT_LT(socketPath.size(), sizeof address.sun_path);
  std::strcpy(address.sun_path, socketPath.c_str());
  ASSERT_EQ(bind(server, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  fFolder.MakeFile("plain");

  BDirectory folder(fFolder.Path().c_str());
  BEntry entry;
  int seen = 0;
  while (folder.GetNextEntry(&entry) == B_OK) {
    seen++;
    EXPECT_TRUE(entry.Exists());
    // A blocking open of a FIFO for reading waits for a writer, and none ever comes here, so a
    // node that did this would run into the alarm.
    BNode node(&entry);
    ASSERT_EQ(node.InitCheck(), B_OK) << entry.PathText();
    char name[B_ATTR_NAME_LENGTH];
    // Only reaching the end matters; the names themselves are not checked.
    while (node.GetNextAttrName(name) == B_OK) {
    }
    attr_info info;
    EXPECT_EQ(node.GetAttrInfo("anything", &info), B_ENTRY_NOT_FOUND);
    EXPECT_EQ(entry.IsFile(), entry.PathText() == fFolder.PathOf("plain"));
  }
  EXPECT_EQ(seen, 3);
  close(server);
}

TEST_F(DirectoryTest, ReadErrorEndsTheFolderOnce) {
  const std::string path = fFolder.PathOf("gone");
  ASSERT_EQ(mkdir(path.c_str(), 0755), 0);
  BDirectory folder(path.c_str());
  ASSERT_EQ(folder.InitCheck(), B_OK);
  ASSERT_EQ(rmdir(path.c_str()), 0);
  BEntry entry;
  EXPECT_EQ(folder.GetNextEntry(&entry), B_ENTRY_NOT_FOUND);

  // A folder replaced by a file gives an error that is not the end: it comes
  // once, then the end.
  ASSERT_EQ(mkdir(path.c_str(), 0755), 0);
  // Set while the folder still exists; the file takes its place before the first read. Getting
  // B_NOT_A_DIRECTORY then shows that the path is looked up at that read and not held open since
  // construction.
  BDirectory replaced(path.c_str());
  ASSERT_EQ(rmdir(path.c_str()), 0);
  fFolder.MakeFile("gone");
  EXPECT_EQ(replaced.GetNextEntry(&entry), B_NOT_A_DIRECTORY);
  EXPECT_EQ(replaced.GetNextEntry(&entry), B_ENTRY_NOT_FOUND);
  EXPECT_EQ(replaced.GetNextEntry(&entry), B_ENTRY_NOT_FOUND);
}

TEST_F(DirectoryTest, SetToRefusesWhatIsNotAFolder) {
  struct Case {
    std::string path;
    status_t status;
  };
  const std::string file = fFolder.MakeFile("file");
  const Case cases[] = {
      {fFolder.PathOf("missing"), B_ENTRY_NOT_FOUND},
      {file, B_NOT_A_DIRECTORY},
      {"", B_BAD_VALUE},
  };
  for (const Case& c : cases) {
    BDirectory folder(c.path.c_str());
    EXPECT_EQ(folder.InitCheck(), c.status) << c.path;
    BEntry entry;
    // Only a failure is required here, not a particular status.
    EXPECT_NE(folder.GetNextEntry(&entry), B_OK) << c.path;
  }
  // The cast chooses the entry_ref constructor, as a bare nullptr would fit the path constructor
  // equally well.
  EXPECT_EQ(BDirectory(static_cast<const entry_ref*>(nullptr)).InitCheck(), B_BAD_VALUE);
}

TEST_F(DirectoryTest, FromARefAndItsOwnEntry) {
  fFolder.MakeFile("only");
  entry_ref ref(fFolder.Path());
  BDirectory folder(&ref);
  ASSERT_EQ(folder.InitCheck(), B_OK);
  BEntry self;
  ASSERT_EQ(folder.GetEntry(&self), B_OK);
  EXPECT_EQ(self.PathText(), fFolder.Path());
  EXPECT_TRUE(self.IsDirectory());

  // Reset after construction and GetEntry, so that the single open counted below belongs to the
  // listing itself.
  TheStorageCounters().Reset();
  BEntry entry;
  ASSERT_EQ(folder.GetNextEntry(&entry), B_OK);
  EXPECT_EQ(folder.GetNextEntry(&entry), B_ENTRY_NOT_FOUND);
  EXPECT_EQ(TheStorageCounters().opens, 1u);
  EXPECT_EQ(TheStorageCounters().dirReads, 2u);  // one batch, then the end
}

}  // namespace

namespace {

// Entries a folder lists know their kind without a stat of their own, copies
// keep it, and Exists still asks the file system when it is called.
TEST_F(DirectoryTest, ListedEntriesKnowTheirKindWithoutAStat) {
  const std::string file = fFolder.MakeFile("file");
  ASSERT_EQ(mkdir(fFolder.PathOf("folder").c_str(), 0755), 0);
  ASSERT_EQ(symlink("file", fFolder.PathOf("link").c_str()), 0);
  ASSERT_EQ(mkfifo(fFolder.PathOf("pipe").c_str(), 0644), 0);
  struct KindCase {
    const char* leaf;
    bool file, directory, link;
  };
  // The rows stand in byte order of their leaves, the order of the listing, because the loop below
  // pairs them with the entries by index. The pipe is none of the three kinds.
  const KindCase cases[] = {{"file", true, false, false},
                            {"folder", false, true, false},
                            {"link", false, false, true},
                            {"pipe", false, false, false}};

  BDirectory folder(fFolder.Path().c_str());
  std::vector<BEntry> entries;
  BEntry entry;
  while (folder.GetNextEntry(&entry) == B_OK) entries.push_back(entry);
  // Must stop the test on a mismatch, since a longer listing would index past the end of cases.
  ASSERT_EQ(entries.size(), std::size(cases));
  TheStorageCounters().Reset();
  for (size_t i = 0; i < entries.size(); i++) {
    const KindCase& c = cases[i];
    // The kind is asked of a copy of a copy: push_back made the first, this line the second.
    const BEntry copy = entries[i];
    EXPECT_EQ(copy.PathText(), fFolder.PathOf(c.leaf));
    EXPECT_EQ(copy.IsFile(), c.file) << c.leaf;
    EXPECT_EQ(copy.IsDirectory(), c.directory) << c.leaf;
    EXPECT_EQ(copy.IsSymLink(), c.link) << c.leaf;
  }
  EXPECT_EQ(TheStorageCounters().stats, 0u);

  ASSERT_EQ(unlink(file.c_str()), 0);
  EXPECT_FALSE(entries[0].Exists());
  EXPECT_TRUE(entries[1].Exists());
  // One stat for each Exists call above, whether or not the file was found.
  EXPECT_EQ(TheStorageCounters().stats, 2u);

  // A traversed link is what it leads to, asked of the file system.
  ASSERT_EQ(folder.Rewind(), B_OK);
  // The link's target was removed above and must exist again before the link can be followed.
  fFolder.MakeFile("file");
  while (folder.GetNextEntry(&entry, true) == B_OK && entry.PathText() != fFolder.PathOf("file")) {
  }
  EXPECT_EQ(entry.Kind(), BEntry::ListedKind::kFile);
  BEntry traversed;
  // Goes on after "file": "folder" has a known kind and is passed over, then "link" is followed
  // and comes back as kUnknown, which ends the loop before "pipe".
  while (folder.GetNextEntry(&traversed, true) == B_OK &&
         traversed.Kind() != BEntry::ListedKind::kUnknown) {
  }
  EXPECT_EQ(traversed.PathText(), fFolder.PathOf("file"));
  EXPECT_TRUE(traversed.IsFile());
}

}  // namespace
