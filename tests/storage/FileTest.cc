#include "platform/storage/BFile.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "platform/storage/AttrLayout.h"
#include "platform/support/TypeConstants.h"
#include "tests/storage/TempFolder.h"

namespace {

constexpr uint32 kCreateMode = B_READ_WRITE | B_CREATE_FILE | B_ERASE_FILE;

std::string Contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class FileTest : public testing::Test {
 protected:
  TempFolder fFolder;
};

TEST_F(FileTest, CreatesWithUmaskAndErasesAnOldFile) {
  const std::string path = fFolder.PathOf("out");
  const mode_t oldMask = umask(027);
  BFile created(path.c_str(), kCreateMode);
  umask(oldMask);
  ASSERT_EQ(created.InitCheck(), B_OK);
  EXPECT_EQ(created.Write("first run, longer", 17), 17);
  EXPECT_EQ(created.Close(), B_OK);
  struct stat info;
  ASSERT_EQ(stat(path.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0640u);

  {
    BFile again(path.c_str(), kCreateMode);
    ASSERT_EQ(again.InitCheck(), B_OK);
    EXPECT_EQ(again.Write("second", 6), 6);
  }  // the destructor closes
  EXPECT_EQ(Contents(path), "second");

  BFile reader(path.c_str(), B_READ_ONLY);
  char buffer[16] = {};
  EXPECT_EQ(reader.Read(buffer, sizeof buffer), 6);
  EXPECT_EQ(reader.Write("x", 1), -EBADF);
}

TEST_F(FileTest, BadPathsFailInitCheck) {
  const std::string file = fFolder.MakeFile("file");
  ASSERT_EQ(mkdir(fFolder.PathOf("dir").c_str(), 0755), 0);
  struct Case {
    const char* path;
    status_t status;
  };
  const std::string underFile = file + "/child";
  const std::string inMissing = fFolder.PathOf("missing/child");
  const std::string dir = fFolder.PathOf("dir");
  const Case cases[] = {
      {nullptr, B_BAD_VALUE},
      {"", B_BAD_VALUE},
      {underFile.c_str(), B_NOT_A_DIRECTORY},
      {inMissing.c_str(), B_ENTRY_NOT_FOUND},
      {dir.c_str(), B_IS_A_DIRECTORY},
  };
  for (const Case& c : cases) {
    BFile out(c.path, kCreateMode);
    EXPECT_EQ(out.InitCheck(), c.status) << (c.path ? c.path : "(null)");
    EXPECT_LT(out.Write("x", 1), 0);
  }
  BFile missing(fFolder.PathOf("missing").c_str(), B_READ_ONLY);
  EXPECT_EQ(missing.InitCheck(), B_ENTRY_NOT_FOUND);
  BFile exclusive(file.c_str(), B_READ_WRITE | B_CREATE_FILE | B_FAIL_IF_EXISTS);
  EXPECT_EQ(exclusive.InitCheck(), B_FILE_EXISTS);
}

TEST_F(FileTest, FullDeviceMakesTheWriteFail) {
  BFile full("/dev/full", B_WRITE_ONLY);
  ASSERT_EQ(full.InitCheck(), B_OK);
  EXPECT_EQ(full.Write("data", 4), B_DEVICE_FULL);
  EXPECT_EQ(full.Write("", 0), 0);
}

TEST_F(FileTest, FifoWithoutReaderDoesNotBlockTheOpen) {
  alarm(10);
  const std::string fifo = fFolder.PathOf("fifo");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
  BFile writer(fifo.c_str(), B_WRITE_ONLY);
  EXPECT_EQ(writer.InitCheck(), -ENXIO);
  alarm(0);
}

TEST_F(FileTest, AttributesGoThroughTheOpenFile) {
  if (!SupportsUserXattrs("/tmp")) GTEST_SKIP() << "no user xattrs under /tmp";
  const std::string path = fFolder.PathOf("out");
  BFile out(path.c_str(), kCreateMode);
  ASSERT_EQ(out.InitCheck(), B_OK);
  // Renaming the file away shows that the descriptor, not the path, is used.
  const std::string moved = fFolder.PathOf("moved");
  ASSERT_EQ(rename(path.c_str(), moved.c_str()), 0);
  ASSERT_EQ(out.WriteAttr("BEOS:TYPE", B_MIME_TYPE, 0, "text/plain", 11), 11);
  type_code type = B_MIME_TYPE;
  EXPECT_EQ(RawXattr(moved, "user.haiku.BEOS:TYPE"),
            std::string(reinterpret_cast<const char*>(&type), 4) + std::string("text/plain\0", 11));
  char name[B_ATTR_NAME_LENGTH];
  ASSERT_EQ(out.GetNextAttrName(name), B_OK);
  EXPECT_STREQ(name, "BEOS:TYPE");
  EXPECT_EQ(out.Sync(), B_OK);
  EXPECT_EQ(out.Close(), B_OK);
  EXPECT_EQ(out.InitCheck(), B_NO_INIT);
  EXPECT_EQ(out.Sync(), B_NO_INIT);
}

}  // namespace
