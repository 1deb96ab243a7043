/*
 * Pins how text is made fit for two outputs: fields between separators, which are quoted only when
 * they would be misread, and HTML, where markup characters become entities. The field cases share
 * one parameterized test and give it their labels as names.
 */
#include "export/Escaping.h"

#include <string>

#include <gtest/gtest.h>

namespace {

struct FieldCase {
  const char* label;
  std::string field;
  std::string separator;
  std::string written;
};

class SeparatedFieldTest : public testing::TestWithParam<FieldCase> {};

TEST_P(SeparatedFieldTest, QuotesOnlyWhatWouldBreakTheTable) {
  const FieldCase& c = GetParam();
  // Text already in the buffer must survive, since the function appends.
  std::string out = "prefix|";
  AppendSeparatedField(out, c.field, c.separator);
  EXPECT_EQ(out, "prefix|" + c.written);
}

// A clash can also arise where field and separator meet. "a-" before "--" gives "a---", whose
// first "--" starts one byte early and would cut the field to "a", so it is quoted. "xa" before
// "ab" gives "xaab", where the first "ab" is the real separator, so it stays bare.
INSTANTIATE_TEST_SUITE_P(
    Fields, SeparatedFieldTest,
    testing::Values(FieldCase{"Plain", "song.mp3", "\t", "song.mp3"},
                    FieldCase{"Empty", "", "\t", ""},
                    FieldCase{"Space", " ", "\t", " "},
                    FieldCase{"Tab", "a\tb", "\t", "\"a\tb\""},
                    FieldCase{"LineFeed", "a\nb", "\t", "\"a\nb\""},
                    FieldCase{"CarriageReturn", "a\rb", "\t", "\"a\rb\""},
                    FieldCase{"Quote", "say \"hi\"", "\t", "\"say \"\"hi\"\"\""},
                    FieldCase{"OnlyQuote", "\"", "\t", "\"\"\"\""},
                    FieldCase{"SemicolonWithTab", "a;b", "\t", "a;b"},
                    FieldCase{"SemicolonSeparator", "a;b", ";", "\"a;b\""},
                    FieldCase{"TabNotSeparator", "a\tb", ";", "a\tb"},
                    FieldCase{"LongSeparatorWhole", "a, b", ", ", "\"a, b\""},
                    FieldCase{"LongSeparatorPart", "a,b", ", ", "a,b"},
                    FieldCase{"SeparatorStartsInTheFieldsEnd", "a-", "--", "\"a-\""},
                    FieldCase{"FieldIsPartOfARepeatedSeparator", "e", "ee", "\"e\""},
                    FieldCase{"FieldEndsLikeTheSeparatorsStart", "xa", "ab", "xa"},
                    FieldCase{"EmptySeparator", "ab", "", "ab"},
                    FieldCase{"Markup", "<script>", "\t", "<script>"}),
    [](const testing::TestParamInfo<FieldCase>& info) { return info.param.label; });

TEST(EscapeHtml, EscapesTheFourMarkupCharacters) {
  EXPECT_EQ(EscapeHtml("<script>alert(\"x&y\")</script>"),
            "&lt;script&gt;alert(&quot;x&amp;y&quot;)&lt;/script&gt;");
  // An ampersand is escaped even where it already begins an entity.
  EXPECT_EQ(EscapeHtml("&nbsp;"), "&amp;nbsp;");
  EXPECT_EQ(EscapeHtml("/boot/home/Desktop/Tbt Outfile"), "/boot/home/Desktop/Tbt Outfile");
  EXPECT_EQ(EscapeHtml(""), "");
  // The explicit length keeps the NUL; it, the apostrophe and the tab pass unchanged.
  EXPECT_EQ(EscapeHtml(std::string("a\0b'\t", 5)), std::string("a\0b'\t", 5));
}

}  // namespace
