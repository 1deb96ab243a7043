/*
 * Checks the typed fields of a message and the flattened bytes it is turned into. One sample
 * message with a field of several types serves as good input for finding, copying and the round
 * trip. For bad input a small writer puts the same layout together by hand, with counts and
 * lengths that need not agree with the data. Refused input must report an error, and the
 * truncation test also requires that the target keeps its old contents.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/app/BMessage.h"

namespace {

// A message with a field of every kind the program carries.
BMessage SampleMessage() {
  BMessage message('tEST');
  entry_ref first("/boot/home/a file");
  entry_ref second("/tmp/b\tc");
  message.AddRef("refs", &first);
  message.AddRef("refs", &second);
  message.AddString("name", "Tbt Outfile");
  // An empty string still counts as an item and keeps its place at index 1.
  message.AddString("name", "");
  message.AddInt32("index", -7);
  // Needs more than 32 bits, so a value cut to an int32 on the way would show.
  message.AddInt64("big", int64(1) << 40);
  message.AddBool("flag", true);
  // Holds a NUL and a byte above 127, so the data comes back whole only if it is carried by length
  // and not as a C string.
  const char raw[] = {'\0', '\xff', 'x'};
  message.AddData("raw", B_RAW_TYPE, raw, sizeof(raw));
  return message;
}

// Writes the flattened layout by hand, to build inputs a real message
// never produces.
struct Bytes {
  std::string out;
  Bytes& U8(uint8 v) {
    out.push_back(static_cast<char>(v));
    return *this;
  }
  // Low byte first: 0x0102 is written as 02 01. U32 builds on this, so 0x01020304 becomes 04 03 02
  // 01.
  Bytes& U16(uint16 v) { return U8(v & 0xff).U8(v >> 8); }
  Bytes& U32(uint32 v) { return U16(v & 0xffff).U16(v >> 16); }
  Bytes& Text(const std::string& s) {
    out += s;
    return *this;
  }
  // Magic, version, what, field count.
  Bytes& Header(uint32 fields) { return Text("TBMS").U8(1).U32('tEST').U32(fields); }
  // One field with one item.
  Bytes& Field(const std::string& name, uint32 type, const std::string& item) {
    // Order is name length in two bytes, name, type, item count, item length, item. The name "n"
    // with the item "abcd" takes 2 + 1 + 4 + 4 + 4 + 4 = 19 bytes.
    return U16(static_cast<uint16>(name.size())).Text(name).U32(type).U32(1).U32(
        static_cast<uint32>(item.size())).Text(item);
  }
};

TEST(MessageFields, AddAndFindEachType) {
  BMessage message = SampleMessage();
  entry_ref ref;
  ASSERT_EQ(message.FindRef("refs", &ref), B_OK);
  EXPECT_STREQ(ref.Path(), "/boot/home/a file");
  ASSERT_EQ(message.FindRef("refs", 1, &ref), B_OK);
  EXPECT_STREQ(ref.Path(), "/tmp/b\tc");
  // The field has two items, so 2 is the first index outside it.
  EXPECT_EQ(message.FindRef("refs", 2, &ref), B_BAD_INDEX);

  const char* text = nullptr;
  ASSERT_EQ(message.FindString("name", 1, &text), B_OK);
  EXPECT_STREQ(text, "");
  ASSERT_EQ(message.FindString("name", &text), B_OK);
  EXPECT_STREQ(text, "Tbt Outfile");

  int32 index = 0;
  int64 big = 0;
  bool flag = false;
  EXPECT_EQ(message.FindInt32("index", &index), B_OK);
  EXPECT_EQ(index, -7);
  EXPECT_EQ(message.FindInt64("big", &big), B_OK);
  EXPECT_EQ(big, int64(1) << 40);
  EXPECT_EQ(message.FindBool("flag", &flag), B_OK);
  EXPECT_TRUE(flag);

  type_code type = 0;
  int32 count = 0;
  ASSERT_EQ(message.GetInfo("refs", &type, &count), B_OK);
  EXPECT_EQ(type, B_REF_TYPE);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(message.GetInfo("nothing", &type, &count), B_NAME_NOT_FOUND);
}

TEST(MessageFields, RefusesWrongTypesNamesAndWidths) {
  BMessage message = SampleMessage();
  int32 number = 0;
  const char* text = nullptr;
  entry_ref ref;
  EXPECT_EQ(message.FindInt32("name", &number), B_BAD_TYPE);
  EXPECT_EQ(message.FindString("refs", &text), B_BAD_TYPE);
  EXPECT_EQ(message.FindRef("missing", &ref), B_NAME_NOT_FOUND);
  EXPECT_EQ(message.FindRef("refs", -1, &ref), B_BAD_INDEX);
  // The field already holds strings, and a field keeps one type for all its items.
  EXPECT_EQ(message.AddInt32("name", 1), B_BAD_TYPE);
  EXPECT_EQ(message.AddString(nullptr, "x"), B_BAD_VALUE);
  EXPECT_EQ(message.AddString("", "x"), B_BAD_VALUE);
  EXPECT_EQ(message.AddString(std::string(256, 'n').c_str(), "x"), B_BAD_VALUE);
  const char three[3] = {};
  // Three bytes cannot be an int32. The refused call must not leave an empty field behind either,
  // which the next check covers.
  EXPECT_EQ(message.AddData("odd", B_INT32_TYPE, three, sizeof(three)), B_BAD_VALUE);
  EXPECT_FALSE(message.HasField("odd"));
}

TEST(MessageFields, CopiesAreIndependentAndRemoveWorks) {
  BMessage original = SampleMessage();
  BMessage copy = original;
  copy.AddString("name", "third");
  ASSERT_EQ(copy.RemoveName("refs"), B_OK);
  int32 count = 0;
  // The type is not wanted here, so null is passed for it. The count stays 2 although the copy got
  // a third name.
  original.GetInfo("name", nullptr, &count);
  EXPECT_EQ(count, 2);
  EXPECT_TRUE(original.HasField("refs"));
  EXPECT_FALSE(copy.HasField("refs"));
  EXPECT_EQ(copy.RemoveName("refs"), B_NAME_NOT_FOUND);
  copy.MakeEmpty();
  EXPECT_TRUE(copy.IsEmpty());
  // MakeEmpty drops the fields but keeps the message code.
  EXPECT_EQ(copy.what, original.what);
}

TEST(MessageFlatten, RoundTripKeepsEverythingButPointers) {
  BMessage original = SampleMessage();
  int local = 0;
  // An address means nothing outside this process, so flattening leaves the field out. That is the
  // one field missing from the count below.
  original.AddPointer("self", &local);
  BMessage back;
  ASSERT_EQ(back.Unflatten(original.Flatten()), B_OK);
  EXPECT_EQ(back.what, original.what);
  EXPECT_FALSE(back.HasField("self"));
  EXPECT_EQ(back.CountFields(), original.CountFields() - 1);
  // Flattening again gives the same bytes: every field and item survived.
  EXPECT_EQ(back.Flatten(), original.Flatten());
  const void* data = nullptr;
  ssize_t size = 0;
  ASSERT_EQ(back.FindData("raw", B_RAW_TYPE, 0, &data, &size), B_OK);
  // The length is given because the text starts with a NUL; without it the expected string would
  // be empty.
  EXPECT_EQ(std::string(static_cast<const char*>(data), size), std::string("\0\xffx", 3));
}

TEST(MessageFlatten, EveryTruncationIsRefusedAndLeavesTheMessage) {
  std::string flat = SampleMessage().Flatten();
  // Tries every proper prefix, from no bytes at all to all but the last one.
  for (size_t length = 0; length < flat.size(); ++length) {
    BMessage target('kEEP');
    target.AddInt32("kept", 1);
    // A copy on the heap of exactly the truncated size, so that a read past
    // its end shows under the address sanitizer.
    std::string cut = flat.substr(0, length);
    EXPECT_EQ(target.Unflatten(cut), B_BAD_DATA) << "length " << length;
    EXPECT_EQ(target.what, uint32('kEEP'));
    EXPECT_TRUE(target.HasField("kept"));
  }
  BMessage target;
  // The whole message is there, so this shows that the input must be used up exactly.
  EXPECT_EQ(target.Unflatten(flat + '\0'), B_BAD_DATA) << "a byte after the last field";
}

TEST(MessageFlatten, MalformedInputsAreRefused) {
  // Proves the hand-written layout right first. Otherwise the cases below could be refused for a
  // mistake in the writer and not for the defect they are named after.
  const std::string ok = Bytes().Header(1).Field("n", B_INT32_TYPE, "abcd").out;
  BMessage check;
  ASSERT_EQ(check.Unflatten(ok), B_OK) << "the hand-built base case must be valid";

  // Some counts and lengths are large enough to wrap in 32 bits. 0x40000000 items with four bytes
  // of length each come to 2^32, which wraps to 0, and 0xfffffff0 added to the item's offset of 28
  // wraps to 12. A bounds check done in 32 bits would let them through.
  struct Case {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"bad magic", Bytes().Text("XBMS").U8(1).U32(0).U32(0).out},
      {"unknown version", Bytes().Text("TBMS").U8(2).U32(0).U32(0).out},
      {"field count past the data", Bytes().Header(0xffffffff).Field("n", B_RAW_TYPE, "").out},
      {"empty name", Bytes().Header(1).Field("", B_RAW_TYPE, "x").out},
      {"name longer than the data", Bytes().Header(1).U16(200).Text("short").out},
      {"name with a NUL", Bytes().Header(1).Field(std::string("a\0b", 3), B_RAW_TYPE, "").out},
      {"no items", Bytes().Header(1).U16(1).Text("n").U32(B_RAW_TYPE).U32(0).out},
      {"item count past the data",
       Bytes().Header(1).U16(1).Text("n").U32(B_RAW_TYPE).U32(0x40000000).U32(0).out},
      {"item length past the data",
       Bytes().Header(1).U16(1).Text("n").U32(B_RAW_TYPE).U32(1).U32(0xfffffff0).Text("xy").out},
      {"same name twice",
       Bytes().Header(2).Field("n", B_RAW_TYPE, "a").Field("n", B_RAW_TYPE, "b").out},
      {"a pointer field", Bytes().Header(1).Field("p", B_POINTER_TYPE, std::string(8, 'p')).out},
      {"int32 of 3 bytes", Bytes().Header(1).Field("n", B_INT32_TYPE, "abc").out},
      {"bool of 2 bytes", Bytes().Header(1).Field("b", B_BOOL_TYPE, "\1\1").out},
      {"ref with a NUL", Bytes().Header(1).Field("refs", B_REF_TYPE, std::string("/a\0b", 4)).out},
  };
  for (const Case& c : cases) {
    BMessage message;
    EXPECT_EQ(message.Unflatten(c.bytes), B_BAD_DATA) << c.what;
  }
}

TEST(MessageFlatten, OversizedInputIsRefusedUnread) {
  std::string huge = Bytes().Header(1).U16(1).Text("n").U32(B_RAW_TYPE).U32(1).out;
  // The bytes so far are 13 for the header and 11 for the field up to its item count, 24 in all.
  // With the four length bytes the item starts at 28, so this length makes the total exactly one
  // more than the limit. The layout itself is consistent, and size is the sole reason to refuse
  // it.
  size_t itemLength = BMessage::kMaxFlattenedSize + 1 - huge.size() - 4;
  Bytes tail;
  tail.U32(static_cast<uint32>(itemLength));
  huge += tail.out;
  huge.resize(BMessage::kMaxFlattenedSize + 1, 'z');
  BMessage message;
  EXPECT_EQ(message.Unflatten(huge), B_BAD_DATA);
  // Exactly at the limit the same layout is accepted.
  huge.resize(BMessage::kMaxFlattenedSize);
  Bytes fixed;
  fixed.U32(static_cast<uint32>(itemLength - 1));
  // The item is now one byte shorter, so its length must be rewritten or it would reach past the
  // end. Counting back over the item and four more bytes gives offset 24, where the length stands.
  huge.replace(huge.size() - (itemLength - 1) - 4, 4, fixed.out);
  EXPECT_EQ(message.Unflatten(huge), B_OK);
}

}  // namespace
