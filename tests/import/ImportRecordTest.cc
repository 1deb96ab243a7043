/*
 * Takes an import record to text and back, asks the decoded one which values it would recognise as
 * its own, and then gives the decoder damaged texts, each of which it must refuse.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "import/ImportRecord.h"
#include "platform/support/TypeConstants.h"

namespace {

TEST(ImportRecord, TextReadsBackAndDamagedTextIsRefused) {
  ImportRecord record;
  record.size = 123456;
  record.mtimeSeconds = 1700000000;
  record.mtimeNanoseconds = 5;
  // The length of 5 keeps the NUL in the string; built from the literal alone it would end after
  // "Tide".
  record.digests["Audio:Title"] = ValueDigest(B_STRING_TYPE, std::string("Tide\0", 5));
  record.digests["name with spaces"] = ValueDigest(B_INT32_TYPE, "abcd");
  const std::string text = EncodeImportRecord(record);
  const std::optional<ImportRecord> back = DecodeImportRecord(text);
  ASSERT_TRUE(back.has_value()) << text;
  EXPECT_TRUE(back->SameFileState(record));
  EXPECT_EQ(record.digests, back->digests);
  EXPECT_TRUE(back->Wrote("Audio:Title", B_STRING_TYPE, std::string("Tide\0", 5)));
  // The same bytes under another type, or other bytes, are not what was written.
  EXPECT_FALSE(back->Wrote("Audio:Title", B_RAW_TYPE, std::string("Tide\0", 5)));
  EXPECT_FALSE(back->Wrote("Audio:Title", B_STRING_TYPE, std::string("Tide!", 5)));
  EXPECT_FALSE(back->Wrote("Audio:Album", B_STRING_TYPE, std::string("Tide\0", 5)));

  // In order: nothing, no mtime line, a size that is no number, an mtime without its second part,
  // too short a digest, a digest without a name, and a good text less its last byte.
  const std::vector<std::string> damaged = {
      "",
      "size 1\n",
      "size x\nmtime 1.2\n",
      "size 1\nmtime 12\n",
      "size 1\nmtime 1.2\n0123 short\n",
      "size 1\nmtime 1.2\n0123456789abcdef\n",
      text.substr(0, text.size() - 1),
  };
  for (const std::string& bytes : damaged) {
    EXPECT_FALSE(DecodeImportRecord(bytes).has_value()) << bytes;
  }
}

}  // namespace
