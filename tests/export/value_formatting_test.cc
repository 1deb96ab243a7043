/*
 * Checks the text that FormatAttributeValue gives for an attribute's type code, bytes and size. A
 * table of ValueCase rows feeds one parameterized test, which compares the result with the
 * expected text exactly. Separate tests cover what a table row shows poorly: a size smaller or
 * larger than the type's width, and floating-point texts that must parse back to the same number.
 * The helpers build inputs around the two length limits the rows expect, 255 bytes for strings,
 * xattrs and unlisted types and 1024 for MIME types.
 */
#include "export/ValueFormatting.h"

#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "platform/support/TypeConstants.h"
#include "tests/export/BytesOf.h"

namespace {

// One row of the table. The bytes are a std::string rather than a C string, so a value may hold
// NULs and its exact size reaches the formatter.
struct ValueCase {
  // Becomes the last part of the test's name, so it must be unique in the table and hold only
  // letters, digits and underscores, as GoogleTest requires.
  const char* label;
  type_code type;
  std::string bytes;
  std::string text;
};

class FormatAttributeValueTest : public testing::TestWithParam<ValueCase> {};

TEST_P(FormatAttributeValueTest, GivesTheTextOfTheType) {
  const ValueCase& c = GetParam();
  EXPECT_EQ(FormatAttributeValue(c.type, c.bytes.data(), c.bytes.size()).Std(), c.text);
}

// Longer than the 255-byte limit and without a NUL among its characters, so only the limit can end
// the text.
const std::string kLongText = std::string(300, 'a');

// Builds the hex digits expected of a long binary value. With a limit of 255, "0x" and 126 pairs
// make 254 characters; a 127th pair would make 256, so the text stops at 126 whole bytes.
std::string Repeated(const std::string& text, int times) {
  std::string repeated;
  for (int i = 0; i < times; i++) repeated += text;
  return repeated;
}

// The same idea for MIME types: 1100 bytes pass the 1024 limit, and would also show a wrong cut at
// 255.
const std::string kLongMime = std::string(1100, 'm');

// Texts whose limit falls inside a character: 'a's, then "é" (2 bytes) or
// "😀" (4 bytes) across the limit.
std::string SplitAt(size_t limit, size_t before, const std::string& character) {
  // With limit 255 and before 1, 254 'a's put the two bytes of "é" at offsets 254 and 255, so a
  // plain cut would keep half of it. With before 0 the character starts just past the limit. The
  // tail makes sure the text goes on after it. before must not exceed limit, or the unsigned
  // subtraction wraps.
  return std::string(limit - before, 'a') + character + "tail";
}
const std::string kEAcute = "\xC3\xA9";
const std::string kGrin = "\xF0\x9F\x98\x80";

// Rows to read with care: one trailing NUL of an xattr is dropped, but a second one, or a NUL
// elsewhere, turns the whole value into hex. A split character is left out only where the text is
// UTF-8: in StringNotUtf8IsCutAtTheLimit the leading 0xFF makes it invalid, so the cut stays at
// 255 and keeps the lone 0xC3 at offset 254. FloatTenth expects "0.1", not the longer digits that
// 0.1f shows once widened to double.
INSTANTIATE_TEST_SUITE_P(
    EveryTypeCode, FormatAttributeValueTest,
    testing::Values(
        ValueCase{"ByteMin", B_INT8_TYPE, BytesOf<int8>(-128), "-128"},
        ValueCase{"ByteMax", B_INT8_TYPE, BytesOf<int8>(127), "127"},
        ValueCase{"UByte200", B_UINT8_TYPE, BytesOf<uint8>(200), "200"},
        ValueCase{"UByteMax", B_UINT8_TYPE, BytesOf<uint8>(255), "255"},
        ValueCase{"ShortMin", B_INT16_TYPE, BytesOf<int16>(-32768), "-32768"},
        ValueCase{"UShortMax", B_UINT16_TYPE, BytesOf<uint16>(65535), "65535"},
        ValueCase{"LongMin", B_INT32_TYPE, BytesOf(std::numeric_limits<int32>::min()),
                  "-2147483648"},
        ValueCase{"ULongMax", B_UINT32_TYPE, BytesOf(std::numeric_limits<uint32>::max()),
                  "4294967295"},
        ValueCase{"LongLongMin", B_INT64_TYPE, BytesOf(std::numeric_limits<int64>::min()),
                  "-9223372036854775808"},
        ValueCase{"ULongLongMax", B_UINT64_TYPE, BytesOf(std::numeric_limits<uint64>::max()),
                  "18446744073709551615"},
        ValueCase{"LongZero", B_INT32_TYPE, BytesOf<int32>(0), "0"},
        ValueCase{"BoolZero", B_BOOL_TYPE, std::string(1, '\0'), "false"},
        ValueCase{"BoolOne", B_BOOL_TYPE, std::string(1, '\1'), "true"},
        ValueCase{"BoolTwo", B_BOOL_TYPE, std::string(1, '\2'), "true"},
        ValueCase{"BoolHighByte", B_BOOL_TYPE, std::string(1, '\xFF'), "true"},
        ValueCase{"FloatTenth", B_FLOAT_TYPE, BytesOf(0.1f), "0.1"},
        ValueCase{"FloatNegative", B_FLOAT_TYPE, BytesOf(-2.5f), "-2.5"},
        ValueCase{"DoubleTenth", B_DOUBLE_TYPE, BytesOf(0.1), "0.1"},
        ValueCase{"DoubleBeyondFloat", B_DOUBLE_TYPE, BytesOf(1e300), "1e+300"},
        ValueCase{"DoubleFullPrecision", B_DOUBLE_TYPE, BytesOf(3.141592653589793),
                  "3.141592653589793"},
        ValueCase{"StringToNul", B_STRING_TYPE, std::string("hello\0junk", 10), "hello"},
        ValueCase{"StringEmpty", B_STRING_TYPE, std::string(1, '\0'), ""},
        ValueCase{"String300WithoutNul", B_STRING_TYPE, kLongText, kLongText.substr(0, 255)},
        ValueCase{"MimeToNul", B_MIME_TYPE, std::string("text/plain\0", 11), "text/plain"},
        ValueCase{"Mime1100WithoutNul", B_MIME_TYPE, kLongMime, kLongMime.substr(0, 1024)},
        ValueCase{"RawIgnoresBytes", B_RAW_TYPE, "\x01\x02\t", "*raw data*"},
        ValueCase{"XattrAsText", B_XATTR_TYPE, "plain value", "plain value"},
        ValueCase{"XattrCutAt255", B_XATTR_TYPE, kLongText, kLongText.substr(0, 255)},
        ValueCase{"XattrTrailingNulDropped", B_XATTR_TYPE, std::string("text\0", 5), "text"},
        ValueCase{"XattrTabsAndLinesAreText", B_XATTR_TYPE, "a\tb\r\nc", "a\tb\r\nc"},
        ValueCase{"XattrHighBytesAreText", B_XATTR_TYPE, "caf\xC3\xA9 \xFF", "caf\xC3\xA9 \xFF"},
        ValueCase{"XattrNulInsideIsBinary", B_XATTR_TYPE, std::string("\0ab", 3), "0x006162"},
        ValueCase{"XattrTwoTrailingNulsAreBinary", B_XATTR_TYPE, std::string("a\0\0", 3),
                  "0x610000"},
        ValueCase{"XattrControlByteIsBinary", B_XATTR_TYPE, "\x01\xAB\x7F", "0x01ab7f"},
        ValueCase{"XattrDeleteIsBinary", B_XATTR_TYPE, "ab\x7F", "0x61627f"},
        ValueCase{"XattrBinaryCutToWholeBytes", B_XATTR_TYPE, std::string(300, '\x02'),
                  "0x" + Repeated("02", 126)},
        ValueCase{"UnlistedAsText", FourCharCode("ABCD"), std::string("ab\0cd", 5), "ab"},
        ValueCase{"UnlistedCutAt255", B_POINTER_TYPE, kLongText, kLongText.substr(0, 255)},
        ValueCase{"StringCutBeforeASplitCharacter", B_STRING_TYPE, SplitAt(255, 1, kEAcute),
                  std::string(254, 'a')},
        ValueCase{"StringCutBeforeASplitFourByteCharacter", B_STRING_TYPE,
                  SplitAt(255, 2, kGrin), std::string(253, 'a')},
        ValueCase{"StringEndingOnAWholeCharacterKeepsIt", B_STRING_TYPE,
                  SplitAt(255, 0, kEAcute), std::string(255, 'a')},
        ValueCase{"StringNotUtf8IsCutAtTheLimit", B_STRING_TYPE,
                  "\xFF" + SplitAt(254, 1, kEAcute), ("\xFF" + SplitAt(254, 1, kEAcute)).substr(0, 255)},
        ValueCase{"UnlistedCutBeforeASplitCharacter", B_POINTER_TYPE, SplitAt(255, 1, kEAcute),
                  std::string(254, 'a')},
        ValueCase{"XattrCutBeforeASplitCharacter", B_XATTR_TYPE, SplitAt(255, 3, kGrin),
                  std::string(252, 'a')},
        ValueCase{"MimeCutBeforeASplitCharacter", B_MIME_TYPE, SplitAt(1024, 1, kEAcute),
                  std::string(1023, 'a')}),
    [](const testing::TestParamInfo<ValueCase>& info) { return info.param.label; });

// Reads that return fewer bytes than the type's width (or fail) must give the
// value of a zero-filled buffer, never bytes beyond what was read.
TEST(FormatAttributeValueShortRead, MissingBytesCountAsZero) {
  // Only the first two bytes are passed as the value. The 0xEE bytes behind them are really there,
  // so reading too far gives a wrong number instead of a crash.
  const uint8 two[] = {0x01, 0x02, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE};
  const uint16 host = 0x0201;
  uint8 hostBytes[2];
  std::memcpy(hostBytes, &host, 2);
  // The missing bytes are zeros after the two given, so the number depends on the byte order of
  // the machine. Little-endian reads 01 02 00 00 as 0x0201, which is 513; big-endian reads the
  // same bytes as 0x01020000, which is 16908288.
  const int32 expected = hostBytes[0] == 0x01 ? 0x0201 : 0x01020000;
  EXPECT_EQ(FormatAttributeValue(B_INT32_TYPE, two, 2).Std(), std::to_string(expected));
  // A null pointer with size 0 stands for a read that gave nothing: numbers become 0, a bool false
  // and a string empty.
  EXPECT_EQ(FormatAttributeValue(B_INT32_TYPE, nullptr, 0).Std(), "0");
  EXPECT_EQ(FormatAttributeValue(B_DOUBLE_TYPE, nullptr, 0).Std(), "0");
  EXPECT_EQ(FormatAttributeValue(B_BOOL_TYPE, nullptr, 0).Std(), "false");
  EXPECT_EQ(FormatAttributeValue(B_STRING_TYPE, nullptr, 0).Std(), "");
  // A text without NUL ends at the size given, not at a NUL further on.
  EXPECT_EQ(FormatAttributeValue(B_STRING_TYPE, "abcdef", 3).Std(), "abc");
}

TEST(FormatAttributeValueShortRead, ExtraBytesBeyondTheWidthAreIgnored) {
  // Four bytes for a two-byte type. Taking the width from the size instead of the type would mix
  // the 0x7F bytes into the number.
  const std::string bytes = BytesOf<int16>(-2) + "\x7F\x7F";
  EXPECT_EQ(FormatAttributeValue(B_INT16_TYPE, bytes.data(), bytes.size()).Std(), "-2");
}

// The float and double texts must read back to the very same value.
TEST(FormatAttributeValueRoundTrip, FloatsAndDoublesReadBack) {
  // Includes the smallest normal double, the largest finite one and the smallest subnormal, where
  // formatting or parsing is most likely to lose digits or range. One third fails if the text has
  // only 15 significant digits.
  const double doubles[] = {0.1, 1.0 / 3.0, 2.2250738585072014e-308, 1.7976931348623157e308,
                            -123456.789e-10, 5e-324};
  for (double value : doubles) {
    const BString text = FormatAttributeValue(B_DOUBLE_TYPE, &value, sizeof value);
    // Compared with exact equality on purpose; a tolerance would hide a text that is one digit too
    // short.
    EXPECT_EQ(std::strtod(text.String(), nullptr), value) << text.String();
  }
  // The last literal has no float of its own and rounds to 16777216. Six significant digits would
  // give 1.67772e+07, which reads back as 16777200.
  const float floats[] = {0.1f, 1.0f / 3.0f, 3.4028235e38f, 1.17549435e-38f, 1e-45f, 16777217.0f};
  for (float value : floats) {
    const BString text = FormatAttributeValue(B_FLOAT_TYPE, &value, sizeof value);
    // Parsed with strtof, straight to float, so that no second rounding from double comes into the
    // comparison.
    EXPECT_EQ(std::strtof(text.String(), nullptr), value) << text.String();
  }
}

}  // namespace
