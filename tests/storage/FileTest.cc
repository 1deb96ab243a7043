/*
 * Checks which paths BFile opens and what writing, closing and attributes do on an open file.
 * InitCheck gives the outcome of the open, and a write on a file that failed to open must return a
 * negative status. Errors are compared with B_ constants or with negated errno values. This
 * fixture sets no alarm, so the tests that use a FIFO set and clear their own.
 */
#include "platform/storage/BFile.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <functional>

#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "platform/storage/AttrLayout.h"
#include "platform/storage/testing/FaultyStorageCalls.h"
#include "platform/support/TypeConstants.h"
#include "tests/support/RawXattr.h"
#include "tests/support/TempFolder.h"

namespace {

constexpr uint32 kCreateMode = B_READ_WRITE | B_CREATE_FILE | B_ERASE_FILE;

class FileTest : public testing::Test {
 protected:
  TempFolder fFolder{"tbt-storage", "/tmp"};
};

TEST_F(FileTest, CreatesWithUmaskAndErasesAnOldFile) {
  const std::string path = fFolder.PathOf("out");
  // The umask belongs to the whole process, so it is changed only around the constructor that
  // creates the file and put back before any assertion can leave the test.
  const mode_t oldMask = umask(027);
  BFile created(path.c_str(), kCreateMode);
  umask(oldMask);
  ASSERT_EQ(created.InitCheck(), B_OK);
  EXPECT_EQ(created.Write("first run, longer", 17), 17);
  EXPECT_EQ(created.Close(), B_OK);
  struct stat info;
  ASSERT_EQ(stat(path.c_str(), &info), 0);
  // 0666 without the bits of 027 is 0640; a file created with 0777 would show 0750 here.
  EXPECT_EQ(info.st_mode & 0777, 0640u);

  {
    // The second text is shorter on purpose: without erasing, the file would read "secondrun,
    // longer".
    BFile again(path.c_str(), kCreateMode);
    ASSERT_EQ(again.InitCheck(), B_OK);
    EXPECT_EQ(again.Write("second", 6), 6);
  }  // the destructor closes
  EXPECT_EQ(ReadWholeFile(path), "second");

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
  // These strings need names of their own because the cases keep only pointers into them.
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
  // B_FAIL_IF_EXISTS turns the existing file into an error, where B_CREATE_FILE without it opens
  // the file that is there.
  BFile exclusive(file.c_str(), B_READ_WRITE | B_CREATE_FILE | B_FAIL_IF_EXISTS);
  EXPECT_EQ(exclusive.InitCheck(), B_FILE_EXISTS);
}

TEST_F(FileTest, FullDeviceMakesTheWriteFail) {
  // On Linux this device opens normally and fails each write of data as if the disk were full. A
  // write of zero bytes still returns 0.
  BFile full("/dev/full", B_WRITE_ONLY);
  ASSERT_EQ(full.InitCheck(), B_OK);
  EXPECT_EQ(full.Write("data", 4), B_DEVICE_FULL);
  EXPECT_EQ(full.Write("", 0), 0);
}

TEST_F(FileTest, FifoWithoutReaderDoesNotBlockTheOpen) {
  alarm(10);
  const std::string fifo = fFolder.PathOf("fifo");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
  // A blocking open for writing would wait here for a reader until the alarm ended the process.
  BFile writer(fifo.c_str(), B_WRITE_ONLY);
  EXPECT_EQ(writer.InitCheck(), -ENXIO);
  alarm(0);
}

// A file is what holds what is written to it: anything else at the path
// is refused in every open mode, and a FIFO is not even opened, so that its
// reader never sees a writer come and go.
TEST_F(FileTest, OnlyRegularFilesAndCharacterDevicesOpen) {
  alarm(10);
  // One kind of thing at a path and the status that opening it must give. The makers run one after
  // another in the same folder, so each has to use leaf names of its own.
  struct KindCase {
    const char* what;
    std::function<std::string(TempFolder&)> make;  // the path; "" when it cannot be made here
    status_t status;
  };
  const KindCase cases[] = {
      {"a regular file", [](TempFolder& f) { return f.MakeFile("file"); }, B_OK},
      {"/dev/null", [](TempFolder&) { return std::string("/dev/null"); }, B_OK},
      {"a folder",
       [](TempFolder& f) {
         EXPECT_EQ(mkdir(f.PathOf("folder").c_str(), 0755), 0);
         return f.PathOf("folder");
       },
       B_IS_A_DIRECTORY},
      {"a FIFO",
       [](TempFolder& f) {
         EXPECT_EQ(mkfifo(f.PathOf("fifo").c_str(), 0644), 0);
         return f.PathOf("fifo");
       },
       -ENXIO},
      {"a socket",
       [](TempFolder& f) {
         const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
         sockaddr_un address{};
         address.sun_family = AF_UNIX;
         const std::string path = f.PathOf("socket");
         std::strcpy(address.sun_path, path.c_str());
         EXPECT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
         // Closing the socket leaves its file in the folder, which is all the case needs.
         close(fd);
         return path;
       },
       -ENXIO},
      {"a link to a FIFO",
       [](TempFolder& f) {
         EXPECT_EQ(mkfifo(f.PathOf("linked-fifo").c_str(), 0644), 0);
         EXPECT_EQ(symlink("linked-fifo", f.PathOf("link").c_str()), 0);
         return f.PathOf("link");
       },
       -ENXIO},
      {"a block device (needs root)",
       [](TempFolder& f) {
         // The numbers of a RAM disk; it is never opened.
         const std::string path = f.PathOf("disk");
         return mknod(path.c_str(), S_IFBLK | 0600, makedev(1, 0)) == 0 ? path : std::string();
       },
       -ENXIO},
  };
  for (const KindCase& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = c.make(fFolder);
    if (path.empty()) continue;
    // The status must not depend on the mode. That matters most for the folder, which the system
    // itself would let a program open for reading.
    for (uint32 mode : {kCreateMode, uint32(B_WRITE_ONLY), uint32(B_READ_ONLY)}) {
      BFile file(path.c_str(), mode);
      EXPECT_EQ(file.InitCheck(), c.status) << "open mode " << mode;
    }
  }
  alarm(0);
}

TEST_F(FileTest, FifoWithAReaderIsNeitherOpenedNorWritten) {
  alarm(10);
  const std::string fifo = fFolder.PathOf("fifo");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
  // O_NONBLOCK lets the reader open without waiting for a writer. With a reader present, even an
  // open for writing would succeed, so the -ENXIO below cannot come from a missing reader.
  const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  {
    BFile out(fifo.c_str(), kCreateMode);
    EXPECT_EQ(out.InitCheck(), -ENXIO);
    EXPECT_LT(out.Write("table", 5), 0);
  }
  // Nothing came through: the reader finds no byte waiting.
  char byte;
  // On a non-blocking FIFO 0 means no data and no writer connected; a writer still holding it open
  // would give -1 with EAGAIN.
  EXPECT_EQ(read(reader, &byte, 1), 0);
  close(reader);
  alarm(0);
}

// A FIFO put in the file's place after the first look is found by the
// second, on what was opened.
TEST_F(FileTest, FifoThatTheFirstLookMissedIsClosedAgain) {
  alarm(10);
  const std::string fifo = fFolder.PathOf("fifo");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
  FaultyStorageCalls calls;
  // The first stat of the path reports a missing file, so BFile goes on to open it. Opening a FIFO
  // for both reading and writing needs no reader on Linux, so the -ENXIO has to come from the look
  // at the opened file.
  calls.Fail({.call = FaultyStorageCalls::Call::kStat, .error = ENOENT, .path = fifo, .once = true});
  BFile out(fifo.c_str(), kCreateMode);
  EXPECT_EQ(out.InitCheck(), -ENXIO);
  // Shows that the made-up failure was really used; without it the first look alone could have
  // refused the FIFO.
  EXPECT_EQ(calls.FailuresMade(), 1);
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
  // The count returned is that of the value alone, ten letters and the terminating zero. The
  // stored xattr is 4 bytes longer, 15 in all, because of the type code in front.
  ASSERT_EQ(out.WriteAttr("BEOS:TYPE", B_MIME_TYPE, 0, "text/plain", 11), 11);
  type_code type = B_MIME_TYPE;
  EXPECT_EQ(RawXattr(moved, "user.haiku.BEOS:TYPE"),
            std::string(reinterpret_cast<const char*>(&type), 4) + std::string("text/plain\0", 11));
  char name[B_ATTR_NAME_LENGTH];
  ASSERT_EQ(out.GetNextAttrName(name), B_OK);
  EXPECT_STREQ(name, "BEOS:TYPE");
  EXPECT_EQ(out.Sync(), B_OK);
  EXPECT_EQ(out.Close(), B_OK);
  // After Close the object reports itself as not set up, and Sync fails the same way.
  EXPECT_EQ(out.InitCheck(), B_NO_INIT);
  EXPECT_EQ(out.Sync(), B_NO_INIT);
}

}  // namespace
