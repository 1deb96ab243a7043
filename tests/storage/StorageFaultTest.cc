// The storage kit under the faults a disk, a file system or another user's
// rights bring, made by the fault-injecting calls, so that every case runs
// as an ordinary user on any file system. Each case checks that the fault
// really was met and what the kit's caller sees.
#include <sys/stat.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/storage/AttrLayout.h"
#include "platform/storage/BDirectory.h"
#include "platform/storage/BFile.h"
#include "platform/storage/BNode.h"
#include "platform/storage/StorageCounters.h"
#include "platform/storage/testing/FaultyStorageCalls.h"
#include "platform/support/TypeConstants.h"
#include "tests/support/RawXattr.h"
#include "tests/support/TempFolder.h"

namespace {

using Call = FaultyStorageCalls::Call;

std::string Typed(type_code type, const std::string& bytes) {
  return attr_layout::JoinTypedValue(type, bytes);
}

struct Listing {
  std::vector<std::string> names;
  status_t end = B_OK;  // the status that ended it
};

Listing NamesOf(BNode& node) {
  Listing listing;
  char name[B_ATTR_NAME_LENGTH];
  while ((listing.end = node.GetNextAttrName(name)) == B_OK) listing.names.push_back(name);
  return listing;
}

// The whole value of an attribute as GetAttrInfo sizes it and ReadAttr reads it.
status_t ValueOf(const BNode& node, const char* name, std::string* value) {
  attr_info info;
  status_t status = node.GetAttrInfo(name, &info);
  if (status != B_OK) return status;
  value->assign(static_cast<size_t>(info.size), '\0');
  ssize_t read = node.ReadAttr(name, info.type, 0, value->data(), value->size());
  if (read < 0) return static_cast<status_t>(read);
  value->resize(static_cast<size_t>(read));
  return B_OK;
}

class StorageFaultTest : public testing::Test {
 protected:
  void SetUp() override {
    if (!SupportsUserXattrs("/tmp")) GTEST_SKIP() << "no user xattrs under /tmp";
    fFile = fFolder.MakeFile("file");
    SetRawXattr(fFile, attr_layout::XattrNameFor("Title"), Typed(B_STRING_TYPE, std::string("t\0", 2)));
    SetRawXattr(fFile, "user.xdg.comment", "plain");
  }

  TempFolder fFolder{"tbt-storage", "/tmp"};
  std::string fFile;
  std::string fTitle = attr_layout::XattrNameFor("Title");
};

// Which call fails decides what an enumeration of the node's names shows:
// a listing that fails, or a value that cannot be sized, leaves no names
// but the error, once; a file system without xattrs has no names and no
// error; a value gone since the listing only loses its own name.
TEST_F(StorageFaultTest, EnumerationUnderFaults) {
  struct Case {
    const char* what;
    FaultyStorageCalls::Fault fault;
    std::vector<std::string> names;
    status_t end;
  };
  const Case cases[] = {
      {"EACCES on the listing", {.call = Call::kListXattrs, .error = EACCES}, {}, B_PERMISSION_DENIED},
      {"EIO on the listing", {.call = Call::kListXattrs, .error = EIO}, {}, B_IO_ERROR},
      {"ENOTSUP on the listing", {.call = Call::kListXattrs, .error = ENOTSUP}, {}, B_ENTRY_NOT_FOUND},
      {"EIO sizing a typed value", {.call = Call::kXattrSize, .error = EIO}, {}, B_IO_ERROR},
      {"EACCES sizing a typed value",
       {.call = Call::kXattrSize, .error = EACCES},
       {},
       B_PERMISSION_DENIED},
      {"typed value gone since the listing",
       {.call = Call::kXattrSize, .error = ENODATA, .name = fTitle},
       {"user.xdg.comment"},
       B_ENTRY_NOT_FOUND},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FaultyStorageCalls calls;
    calls.Fail(c.fault);
    BNode node(fFile.c_str());
    ASSERT_EQ(node.InitCheck(), B_OK);
    const Listing listing = NamesOf(node);
    EXPECT_EQ(listing.names, c.names);
    EXPECT_EQ(listing.end, c.end);
    char name[B_ATTR_NAME_LENGTH];
    EXPECT_EQ(node.GetNextAttrName(name), B_ENTRY_NOT_FOUND);
    EXPECT_GE(calls.FailuresMade(), 1);
  }
}

// A value read that fails is the failure, once or each time it was told to;
// ENOTSUP is no such attribute.
TEST_F(StorageFaultTest, ValueReadsUnderFaults) {
  BNode node(fFile.c_str());
  std::string value;
  {
    FaultyStorageCalls calls;
    calls.Fail({.call = Call::kGetXattr, .error = EIO, .name = fTitle, .once = true});
    EXPECT_EQ(ValueOf(node, "Title", &value), B_IO_ERROR);
    EXPECT_EQ(ValueOf(node, "Title", &value), B_OK);
    EXPECT_EQ(value, std::string("t\0", 2));
    EXPECT_EQ(calls.FailuresMade(), 1);
  }
  {
    FaultyStorageCalls calls;
    calls.Fail({.call = Call::kGetXattr, .error = EIO, .path = fFile, .skip = 1});
    EXPECT_EQ(ValueOf(node, "Title", &value), B_OK);
    EXPECT_EQ(ValueOf(node, "Title", &value), B_IO_ERROR);
    EXPECT_EQ(ValueOf(node, "user.xdg.comment", &value), B_IO_ERROR);
    EXPECT_EQ(calls.FailuresMade(), 2);
  }
  {
    FaultyStorageCalls calls;
    calls.Fail({.call = Call::kGetXattr, .error = ENOTSUP});
    EXPECT_EQ(ValueOf(node, "Title", &value), B_ENTRY_NOT_FOUND);
    EXPECT_EQ(ValueOf(node, "user.xdg.comment", &value), B_ENTRY_NOT_FOUND);
  }
  {
    // A fault for another path leaves this node alone.
    FaultyStorageCalls calls;
    calls.Fail({.call = Call::kGetXattr, .error = EIO, .path = fFolder.PathOf("other")});
    EXPECT_EQ(ValueOf(node, "Title", &value), B_OK);
    EXPECT_EQ(calls.FailuresMade(), 0);
  }
}

// A value rewritten between the size query and the read is read whole as
// it is at the read, never part of one and part of another; one that keeps
// growing past every size it was asked gives up busy instead of looping.
TEST_F(StorageFaultTest, ValueWhoseSizeChangesBetweenQueryAndRead) {
  struct Case {
    const char* what;
    std::vector<std::string> values;  // each size query moves to the next
    status_t status;
    std::string read;  // the attribute's bytes, after the type code
  };
  const std::string big(5000, 'a');
  const std::string bigger(9000, 'b');
  std::vector<std::string> growing;
  for (size_t size = 5000; growing.size() < 12; size *= 2) growing.push_back(std::string(size, 'g'));
  for (std::string& value : growing) value = Typed(B_STRING_TYPE, value);
  const Case cases[] = {
      {"grows past the first buffer", {Typed(B_STRING_TYPE, big)}, B_OK, big},
      {"grows again after its size was asked",
       {Typed(B_STRING_TYPE, big), Typed(B_STRING_TYPE, bigger)},
       B_OK,
       bigger},
      {"shrinks after its size was asked",
       {Typed(B_STRING_TYPE, big), Typed(B_STRING_TYPE, "short")},
       B_OK,
       "short"},
      {"keeps growing", growing, B_BUSY, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FaultyStorageCalls calls;
    calls.ChangeValue(fFile, fTitle, c.values);
    BNode node(fFile.c_str());
    std::string value;
    EXPECT_EQ(ValueOf(node, "Title", &value), c.status);
    if (c.status == B_OK) {
      EXPECT_EQ(value, c.read);
    }
  }
}

// A value that shrinks below a type code between the listing's size query
// and the read no longer reads as the typed attribute the listing named.
TEST_F(StorageFaultTest, TypedValueThatTurnsMalformedAfterTheListing) {
  FaultyStorageCalls calls;
  calls.ChangeValue(fFile, fTitle, {Typed(B_STRING_TYPE, "long enough"), "ab"});
  BNode node(fFile.c_str());
  EXPECT_EQ(NamesOf(node).names, (std::vector<std::string>{"Title", "user.xdg.comment"}));
  std::string value;
  EXPECT_EQ(ValueOf(node, "Title", &value), B_ENTRY_NOT_FOUND);
}

// A folder read that fails shows the entries read before it, then the
// error once; one that cannot be opened shows only the error.
TEST_F(StorageFaultTest, FolderReadsUnderFaults) {
  struct Case {
    const char* what;
    FaultyStorageCalls::Fault fault;
    size_t entries;
    status_t error;
  };
  const Case cases[] = {
      {"EIO on the first batch", {.call = Call::kReadFolder, .error = EIO}, 0, B_IO_ERROR},
      {"EIO after the first batch", {.call = Call::kReadFolder, .error = EIO, .skip = 1}, 1, B_IO_ERROR},
      {"EACCES opening it", {.call = Call::kOpen, .error = EACCES}, 0, B_PERMISSION_DENIED},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FaultyStorageCalls calls;
    FaultyStorageCalls::Fault fault = c.fault;
    fault.path = fFolder.Path();
    calls.Fail(fault);
    BDirectory folder(fFolder.Path().c_str());
    ASSERT_EQ(folder.InitCheck(), B_OK);
    BEntry entry;
    size_t entries = 0;
    status_t status;
    while ((status = folder.GetNextEntry(&entry)) == B_OK) entries++;
    EXPECT_EQ(entries, c.entries);
    EXPECT_EQ(status, c.error);
    EXPECT_EQ(folder.GetNextEntry(&entry), B_ENTRY_NOT_FOUND);
  }
}

// A full device midway, a disk error at the sync and a failed close all
// reach the writer.
TEST_F(StorageFaultTest, FileWritesUnderFaults) {
  const std::string path = fFolder.PathOf("out");
  FaultyStorageCalls calls;
  calls.Fail({.call = Call::kWrite, .error = ENOSPC, .path = path, .once = true, .skip = 1});
  calls.Fail({.call = Call::kSync, .error = EIO, .path = path, .once = true});
  calls.Fail({.call = Call::kClose, .error = EIO, .path = path, .once = true});
  BFile file(path.c_str(), B_READ_WRITE | B_CREATE_FILE | B_ERASE_FILE);
  ASSERT_EQ(file.InitCheck(), B_OK);
  EXPECT_EQ(file.Write("first ", 6), 6);
  EXPECT_EQ(file.Write("second", 6), B_DEVICE_FULL);
  EXPECT_EQ(file.Sync(), B_IO_ERROR);
  EXPECT_EQ(file.Close(), B_IO_ERROR);
  EXPECT_EQ(calls.FailuresMade(), 3);
  struct stat info;
  ASSERT_EQ(stat(path.c_str(), &info), 0);
  EXPECT_EQ(info.st_size, 6);
}

// Attributes that cannot be written: the writer hears why.
TEST_F(StorageFaultTest, AttributeWritesUnderFaults) {
  FaultyStorageCalls calls;
  calls.Fail({.call = Call::kSetXattr, .error = ENOSPC, .name = "user.haiku.BEOS:TYPE"});
  calls.Fail({.call = Call::kRemoveXattr, .error = EACCES});
  BNode node(fFile.c_str());
  EXPECT_EQ(node.WriteAttr("BEOS:TYPE", B_MIME_TYPE, 0, "text/plain", 11), B_DEVICE_FULL);
  EXPECT_EQ(RawXattr(fFile, "user.haiku.BEOS:TYPE"), "<absent>");
  EXPECT_EQ(node.WriteAttr("Other", B_INT32_TYPE, 0, "\1\0\0\0", 4), 4);
  EXPECT_EQ(node.RemoveAttr("Other"), B_PERMISSION_DENIED);
}

// The counts of the kit's calls are the same whether the calls are the
// real ones or the double's.
TEST_F(StorageFaultTest, CountsDoNotDependOnTheCalls) {
  fFolder.MakeFile("out");
  const auto run = [this] {
    TheStorageCounters().Reset();
    BDirectory folder(fFolder.Path().c_str());
    BEntry entry;
    while (folder.GetNextEntry(&entry) == B_OK) {
      BNode node(&entry);
      NamesOf(node);
      std::string value;
      ValueOf(node, "Title", &value);
    }
    BFile out(fFolder.PathOf("out").c_str(), B_READ_WRITE | B_CREATE_FILE);
    out.Write("x", 1);
    const StorageCounters& c = TheStorageCounters();
    return std::vector<uint64_t>{c.listings, c.reads, c.writes, c.stats, c.opens, c.closes, c.dirReads};
  };
  const std::vector<uint64_t> real = run();
  FaultyStorageCalls calls;
  EXPECT_EQ(run(), real);
}

}  // namespace
