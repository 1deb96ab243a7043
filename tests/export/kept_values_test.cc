// The values the collection keeps, against the file read anew: for each
// layout of xattrs a file may have, a row made from what the catalogue's
// listing kept is the row a read of the file makes, and a file whose
// values were kept is not read again; past the store's bound, files are
// read again and their rows are the same.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "export/AttributeCatalogue.h"
#include "export/ExportStream.h"
#include "export/FormatTexts.h"
#include "export/KeptValues.h"
#include "platform/storage/StorageCounters.h"
#include "platform/support/TypeConstants.h"
#include "tests/export/ExportFixture.h"
#include "tests/export/StringSink.h"
#include "tests/support/ChangeTimes.h"

namespace {

struct Layout {
  const char* label;
  std::vector<std::pair<std::string, std::string>> xattrs;  // raw names and values
  std::vector<std::string> names;                            // the columns
  bool kept;  // whether the file's values are kept
};

std::string Typed(type_code type, std::string_view bytes) {
  std::string raw(reinterpret_cast<const char*>(&type), sizeof type);
  raw.append(bytes);
  return raw;
}

const Layout kLayouts[] = {
    {"TypedText", {{"user.haiku.Title", Typed(B_STRING_TYPE, std::string("song\0", 5))}},
     {"Title", "Missing"}, true},
    {"TypedNameShadowsThePlainXattr",
     {{"user.xdg.note", "plain"},
      {"user.haiku.user.xdg.note", Typed(B_STRING_TYPE, std::string("typed\0", 6))}},
     {"user.xdg.note"}, true},
    {"TypedNameShadowsThePlainXattrListedAfterIt",
     {{"user.haiku.user.xdg.note", Typed(B_STRING_TYPE, std::string("typed\0", 6))},
      {"user.xdg.note", "plain"}},
     {"user.xdg.note"}, true},
    {"ShortTypedLayoutIsPlain", {{"user.haiku.Short", "ab"}}, {"user.haiku.Short", "Short"}, true},
    {"TypedLayoutNotShownByItsXattrName",
     {{"user.haiku.Count", Typed(B_INT32_TYPE, std::string("\x07\0\0\0", 4))}},
     {"Count", "user.haiku.Count"}, true},
    {"BinaryPlainValue", {{"user.blob", std::string("a\0b\x01\xff", 5)}}, {"user.blob"}, true},
    {"TextLongerThanACell",
     {{"user.haiku.Long", Typed(B_STRING_TYPE, std::string(1000, 'l'))}}, {"Long"}, true},
    {"ValueTooLargeToKeep",
     {{"user.haiku.Huge", Typed(B_STRING_TYPE, std::string(kMostKeptValueBytes + 1, 'h'))},
      {"user.haiku.Title", Typed(B_STRING_TYPE, std::string("t\0", 2))}},
     {"Huge", "Title"}, false},
};

class KeptValuesTest : public ExportTest, public testing::WithParamInterface<Layout> {
 protected:
  // The rows of the list, from kept values when given; the reads they took.
  std::string Rows(const std::vector<std::string>& names, const KeptValues* kept,
                   uint64_t* reads) {
    const std::unique_ptr<RowFormat> format = NewTableRowFormat(SeparatedValuesTexts(), true);
    FileListOptions options;
    options.kept = kept;
    StringSink sink;
    OutfileBuffer out(&sink);
    const uint64_t before = TheStorageCounters().reads;
    StreamFileList(*app_->fileList, names, *format, out, options);
    *reads = TheStorageCounters().reads - before;
    return sink.text;
  }
};

TEST_P(KeptValuesTest, KeptRowsAreTheRowsOfAFreshRead) {
  const Layout& layout = GetParam();
  const std::string file = MakeFile("f");
  const std::string other = MakeFile("g");
  for (const auto& [name, value] : layout.xattrs) SetPlainXattr(file, name.c_str(), value);
  SetString(other, "Title", "other");
  WaitPastChangeTimes({file, other});
  UseFiles({file, other});

  KeptValues kept;
  AttributeCatalogue catalogue;
  catalogue.KeepValuesIn(&kept);
  catalogue.AddFilesOf(*app_->fileList);
  uint64_t freshReads = 0;
  uint64_t keptReads = 0;
  const std::string fresh = Rows(layout.names, nullptr, &freshReads);
  EXPECT_EQ(fresh, Rows(layout.names, &kept, &keptReads));
  EXPECT_GT(freshReads, 0u);
  if (layout.kept) {
    EXPECT_EQ(0u, keptReads);
  } else {
    EXPECT_GT(keptReads, 0u);
  }
}

INSTANTIATE_TEST_SUITE_P(Layouts, KeptValuesTest, testing::ValuesIn(kLayouts),
                         [](const testing::TestParamInfo<Layout>& info) {
                           return std::string(info.param.label);
                         });

// Past the bound the store keeps no more blocks: the files after it are
// read again, and every row is what a fresh read gives.
TEST_F(ExportTest, FilesPastTheBoundAreReadAgain) {
  std::vector<std::string> files;
  for (int i = 0; i < 300; i++) {
    files.push_back(MakeFile("f" + std::to_string(i)));
    SetString(files.back(), "Title", "t" + std::to_string(i));
  }
  WaitPastChangeTimes(files);
  UseFiles(files);
  const std::unique_ptr<RowFormat> format = NewTableRowFormat(SeparatedValuesTexts(), true);
  struct Bound {
    size_t bytes;
    bool readsAll;
    bool readsSome;
  };
  std::string expected;
  for (const Bound& bound : {Bound{0, true, true}, Bound{kKeptValuesBound, false, false},
                             Bound{6000, false, true}}) {
    SCOPED_TRACE(bound.bytes);
    KeptValues kept(bound.bytes);
    AttributeCatalogue catalogue;
    catalogue.KeepValuesIn(&kept);
    catalogue.AddFilesOf(*app_->fileList);
    EXPECT_LE(kept.Bytes(), bound.bytes);
    FileListOptions options;
    options.kept = &kept;
    StringSink sink;
    OutfileBuffer out(&sink);
    const uint64_t before = TheStorageCounters().reads;
    StreamFileList(*app_->fileList, {"Title"}, *format, out, options);
    const uint64_t reads = TheStorageCounters().reads - before;
    if (expected.empty()) expected = sink.text;
    EXPECT_EQ(expected, sink.text);
    EXPECT_EQ(bound.readsAll, reads == files.size());
    EXPECT_EQ(bound.readsSome, reads > 0);
  }
}

}  // namespace
