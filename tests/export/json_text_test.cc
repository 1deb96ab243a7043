/*
 * Checks that any bytes, text or not, turn into a quoted JSON string from which they can be told
 * again. One parameterized test runs the cases, from plain text and control bytes to broken UTF-8.
 */
#include "export/JsonText.h"

#include <string>

#include <gtest/gtest.h>

namespace {

struct JsonCase {
  const char* label;
  std::string bytes;
  std::string json;
};

class JsonStringTest : public testing::TestWithParam<JsonCase> {};

TEST_P(JsonStringTest, KeepsEveryByteReadable) {
  std::string out;
  AppendJsonString(out, GetParam().bytes);
  // The expected text includes the surrounding quotes, which the function adds itself.
  EXPECT_EQ(out, GetParam().json);
}

// Bytes that are not UTF-8 each become \udcXX; valid UTF-8 stays as it is.
INSTANTIATE_TEST_SUITE_P(
    Texts, JsonStringTest,
    testing::Values(
        JsonCase{"Plain", "abc", "\"abc\""},
        JsonCase{"QuoteAndBackslash", "a\"b\\c", "\"a\\\"b\\\\c\""},
        JsonCase{"ControlBytes", std::string("\n\t\r\b\f\x01\x1f\x7f", 8),
                 "\"\\n\\t\\r\\b\\f\\u0001\\u001f\x7f\""},
        JsonCase{"Nul", std::string("a\0b", 3), "\"a\\u0000b\""},
        JsonCase{"ValidUtf8", "Gr\xC3\xB6\xC3\x9F" "e \xE2\x82\xAC \xF0\x9F\x8E\xB5 \xF4\x8F\xBF\xBF",
                 "\"Gr\xC3\xB6\xC3\x9F" "e \xE2\x82\xAC \xF0\x9F\x8E\xB5 \xF4\x8F\xBF\xBF\""},
        JsonCase{"Latin1Byte", "caf\xE9", "\"caf\\udce9\""},
        JsonCase{"OverlongNul", "\xC0\x80", "\"\\udcc0\\udc80\""},
        JsonCase{"OverlongThreeBytes", "\xE0\x80\xAF", "\"\\udce0\\udc80\\udcaf\""},
        JsonCase{"EncodedSurrogate", "\xED\xA0\x80", "\"\\udced\\udca0\\udc80\""},
        JsonCase{"BeyondUnicode", "\xF4\x90\x80\x80", "\"\\udcf4\\udc90\\udc80\\udc80\""},
        JsonCase{"CutAtTheEnd", "ab\xE2\x82", "\"ab\\udce2\\udc82\""},
        JsonCase{"LoneContinuation", "\x80x", "\"\\udc80x\""}),
    [](const testing::TestParamInfo<JsonCase>& info) { return info.param.label; });

}  // namespace
