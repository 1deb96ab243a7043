/*
 * Pins the edge behaviour of the string and list classes: appends bounded by a length, numbers
 * formatted into text, null text, indexes outside a list, and removal by index or by pointer. Each
 * test builds its own objects, so no state passes between them.
 */
#include <cstring>

#include <gtest/gtest.h>

#include "platform/support/BList.h"
#include "platform/support/BString.h"

namespace {

TEST(BStringTest, AppendWithALengthStopsAtItOrAtANul) {
  struct Case {
    const char* text;
    int32 length;
    const char* expected;
  };
  static const char kWithNul[] = "ab\0cd";
  const Case cases[] = {
      {"abcdef", 3, "xabc"}, {"abc", 10, "xabc"}, {kWithNul, 5, "xab"},
      {"abc", 0, "x"},       {"abc", -1, "x"},    {nullptr, 3, "x"},
  };
  // Starting from "x" tells an append that adds nothing from one that clears the text.
  for (const Case& c : cases) {
    BString text("x");
    text.Append(c.text, c.length);
    EXPECT_STREQ(text.String(), c.expected) << (c.text ? c.text : "(null)") << " " << c.length;
    EXPECT_EQ(text.Length(), static_cast<int32>(std::strlen(c.expected)));
  }
}

TEST(BStringTest, NumbersAndNeverNull) {
  BString text;
  EXPECT_STREQ(text.String(), "");
  // 4000000000 does not fit a signed 32-bit integer and -9000000000 does not fit 32 bits at all,
  // so an overload that narrowed its argument would print another number.
  text << "n=" << int32(-5) << ' ' << uint32(4000000000u) << ' ' << int64(-9000000000LL) << ' '
       << 0.1f;
  EXPECT_STREQ(text.String(), "n=-5 4000000000 -9000000000 0.1");
  text.SetTo(nullptr);
  EXPECT_STREQ(text.String(), "");
  EXPECT_EQ(BString("abc").Compare("abc"), 0);
  EXPECT_LT(BString("ABC").Compare("abc"), 0);
  EXPECT_EQ(BString("\xc3\xa9").Length(), 2);
}

TEST(BListTest, ItemAtOutsideTheListIsNull) {
  BList list(20);
  int a = 1, b = 2, c = 3;
  EXPECT_EQ(list.ItemAt(0), nullptr);
  list.AddItem(&a);
  list.AddItem(&b);
  list.AddItem(&c);
  EXPECT_EQ(list.CountItems(), 3);
  for (int32 index : {-1, 3, 1000}) EXPECT_EQ(list.ItemAt(index), nullptr) << index;
  EXPECT_EQ(list.ItemAt(2), &c);
  EXPECT_EQ(list.LastItem(), &c);
}

TEST(BListTest, RemoveItemByIndexShiftsTheRest) {
  BList list;
  int items[4] = {};
  for (int& item : items) list.AddItem(&item);
  // The casts choose the overload: int32 removes by position, void* by address.
  EXPECT_EQ(list.RemoveItem(int32(1)), &items[1]);
  EXPECT_EQ(list.CountItems(), 3);
  EXPECT_EQ(list.ItemAt(1), &items[2]);
  EXPECT_EQ(list.RemoveItem(int32(3)), nullptr);
  EXPECT_EQ(list.RemoveItem(int32(-1)), nullptr);
  EXPECT_EQ(list.CountItems(), 3);
  EXPECT_TRUE(list.RemoveItem(static_cast<void*>(&items[3])));
  EXPECT_FALSE(list.RemoveItem(static_cast<void*>(&items[3])));
  EXPECT_EQ(list.LastItem(), &items[2]);
}

}  // namespace
