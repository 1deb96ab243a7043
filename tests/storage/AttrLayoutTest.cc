/*
 * Checks how an attribute's name and value are laid out in an xattr, working on strings alone.
 * Names are sent through XattrNameFor and back through TypedNameFrom, and values through
 * JoinTypedValue and SplitTypedValue. Input that does not fit the layout must come back as an
 * empty optional.
 */
#include "platform/storage/AttrLayout.h"

#include <gtest/gtest.h>

#include "platform/support/TypeConstants.h"

namespace {

struct EscapeCase {
  const char* name;
  const char* xattrName;
};

// '%' is doubled and '/' becomes '%' and a backslash, while a backslash by itself stays as it is.
// In the sixth row "%%\" decodes from the left to '%' and then a plain backslash, not to a slash.
const EscapeCase kEscapeCases[] = {
    {"BEOS:TYPE", "user.haiku.BEOS:TYPE"},
    {"a/b", "user.haiku.a%\\b"},
    {"100%", "user.haiku.100%%"},
    {"%/%", "user.haiku.%%%\\%%"},
    {"//", "user.haiku.%\\%\\"},
    {"%\\", "user.haiku.%%\\"},
    {"user.haiku.x", "user.haiku.user.haiku.x"},
};

TEST(AttrLayoutTest, EscapesPercentAndSlashBothWays) {
  for (const EscapeCase& c : kEscapeCases) {
    EXPECT_EQ(attr_layout::XattrNameFor(c.name), c.xattrName) << c.name;
    EXPECT_EQ(attr_layout::TypedNameFrom(c.xattrName), std::optional<std::string>(c.name))
        << c.xattrName;
  }
}

TEST(AttrLayoutTest, RejectsNamesThatAreNotTyped) {
  const std::string longest(attr_layout::kMaxNameLength, 'n');
  const std::string tooLong = longest + "n";
  const std::string notTyped[] = {
      "user.xdg.comment", "security.selinux", "user.haiku",   "user.haiku.",
      "user.haiku.bad%",  "user.haiku.bad%x", "user.haiku.a/b", "USER.haiku.x",
      "user.haiku." + tooLong,
  };
  for (const std::string& xattrName : notTyped) {
    EXPECT_EQ(attr_layout::TypedNameFrom(xattrName), std::nullopt) << xattrName;
  }
  EXPECT_EQ(attr_layout::TypedNameFrom("user.haiku." + longest), longest);
  // Escapes count once decoded: 255 slashes take 510 bytes in the xattr name.
  EXPECT_EQ(attr_layout::TypedNameFrom(attr_layout::XattrNameFor(std::string(255, '/'))),
            std::string(255, '/'));
}

TEST(AttrLayoutTest, ValueIsTypeCodeInHostOrderThenBytes) {
  // The explicit length keeps the zero bytes. Three bytes under a four-byte type are kept as
  // given, so the total is 4 + 3 = 7.
  const std::string raw = attr_layout::JoinTypedValue(B_INT32_TYPE, std::string("\x01\x00\x00", 3));
  type_code hostOrder = B_INT32_TYPE;
  ASSERT_EQ(raw.size(), 7u);
  EXPECT_EQ(raw.substr(0, 4), std::string(reinterpret_cast<const char*>(&hostOrder), 4));
  EXPECT_EQ(raw.substr(4), std::string("\x01\x00\x00", 3));

  std::optional<attr_layout::TypedValue> split = attr_layout::SplitTypedValue(raw);
  ASSERT_TRUE(split.has_value());
  EXPECT_EQ(split->type, B_INT32_TYPE);
  EXPECT_EQ(split->bytes, std::string("\x01\x00\x00", 3));

  // Four bytes are a whole type code with an empty value; three are too few.
  std::optional<attr_layout::TypedValue> empty = attr_layout::SplitTypedValue("CSTR");
  ASSERT_TRUE(empty.has_value());
  EXPECT_TRUE(empty->bytes.empty());
  EXPECT_EQ(attr_layout::SplitTypedValue("abc"), std::nullopt);
}

}  // namespace
