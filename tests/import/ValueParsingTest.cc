// The texts the libraries hand over, turned into attribute values: dates as
// ISO 8601, rationals and GPS positions as numbers, tag texts cleaned, and
// the choice of reader by MIME type and name.
#include "import/ValueParsing.h"

#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "import/FileKind.h"

namespace {

// Checks the functions that turn library texts into attribute values, mostly through tables. A
// value that can't be read is std::nullopt in the expected column, so refusing is tested beside
// converting. For the larger tables a case struct carries a name, a TEST_P body makes the one
// comparison, and NameOf turns the case's name into the test's name; GoogleTest needs those names
// to be unique within a suite and made of letters, digits or underscores. The smaller tables are
// arrays walked in a loop, with the input streamed into the failure message.
template <typename Case>
std::string NameOf(const testing::TestParamInfo<Case>& info) {
  return info.param.name;
}

// The offset is a separate text, as EXIF stores it in a tag of its own; an empty one means that no
// offset was given.
struct ExifDateCase {
  const char* name;
  std::string date, offset;
  std::optional<std::string> iso;
};

// GoogleTest finds this overload through the argument's namespace, so it must stay in the same
// namespace as the struct. Without it a failing case would be printed as raw bytes.
void PrintTo(const ExifDateCase& c, std::ostream* out) { *out << c.name; }

class ExifDateTest : public testing::TestWithParam<ExifDateCase> {};

TEST_P(ExifDateTest, GivesIsoTextOrNothing) {
  EXPECT_EQ(IsoFromExifDate(GetParam().date, GetParam().offset), GetParam().iso);
}

// A malformed offset such as "+2" costs just the offset: the date and time are still given, as
// local time. A fault in the date itself refuses everything, whether it is a day the month doesn't
// have, an hour of 24, a missing time, or the blanks and zeros that stand for no date.
INSTANTIATE_TEST_SUITE_P(
    Dates, ExifDateTest,
    testing::Values(
        ExifDateCase{"Plain", "2023:06:01 14:30:05", "", "2023-06-01T14:30:05"},
        ExifDateCase{"WithOffset", "2023:06:01 14:30:05", "+02:00", "2023-06-01T14:30:05+02:00"},
        ExifDateCase{"NegativeOffset", "2023:06:01 14:30:05", "-05:30", "2023-06-01T14:30:05-05:30"},
        ExifDateCase{"BadOffsetLeftOut", "2023:06:01 14:30:05", "+2", "2023-06-01T14:30:05"},
        ExifDateCase{"DashesAndPadding", " 2023-06-01 14:30:05\0junk", "", "2023-06-01T14:30:05"},
        ExifDateCase{"LeapDay", "2024:02:29 00:00:00", "", "2024-02-29T00:00:00"},
        ExifDateCase{"NoLeapDay", "2023:02:29 00:00:00", "", std::nullopt},
        ExifDateCase{"BlankAsCamerasWriteIt", "    :  :     :  :  ", "", std::nullopt},
        ExifDateCase{"ZeroDate", "0000:00:00 00:00:00", "", std::nullopt},
        ExifDateCase{"HourTooLarge", "2023:06:01 24:00:00", "", std::nullopt},
        ExifDateCase{"Short", "2023:06:01", "", std::nullopt},
        ExifDateCase{"Empty", "", "", std::nullopt}),
    NameOf<ExifDateCase>);

// The accepted range runs from the start of 1601 to the last second of 9999, and the final two
// rows lie one second outside each end. The row for -1 needs division that rounds down: rounding
// towards zero would put it on 1 January 1970. The row for 2000-02-29 checks that a century year
// divisible by 400 is a leap year.
TEST(UnixTimeTest, GivesUtcIsoTextWithinTheFileTimeRange) {
  const std::pair<long long, std::optional<std::string>> cases[] = {
      {0, "1970-01-01T00:00:00Z"},
      {1709294400, "2024-03-01T12:00:00Z"},
      {951782400, "2000-02-29T00:00:00Z"},
      {-1, "1969-12-31T23:59:59Z"},
      {-11644473600LL, "1601-01-01T00:00:00Z"},
      {253402300799LL, "9999-12-31T23:59:59Z"},
      {-11644473601LL, std::nullopt},
      {253402300800LL, std::nullopt}};
  for (const auto& [seconds, iso] : cases) EXPECT_EQ(IsoFromUnixTime(seconds), iso) << seconds;
}

// A prefix in either case, hyphens and spaces are removed before the digits are checked. For
// 0306406152 the digits weighted 10 down to 1 add up to 132, which is 12 * 11, so it passes;
// ending in 3 gives 133 and fails. An X counts as 10 and may stand only at the end of the
// ten-digit form; a small x is accepted and returned as a capital.
TEST(IsbnTest, ReadsIsbnsWithARightCheckDigitOnly) {
  const std::pair<const char*, std::optional<std::string>> cases[] = {
      {"urn:isbn:978-0-306-40615-7", "9780306406157"},
      {"URN:ISBN:9780306406157", "9780306406157"},
      {"isbn:0-306-40615-2", "0306406152"},
      {"ISBN 0 306 40615 2", "0306406152"},
      {"9780306406157", "9780306406157"},
      {"080442957X", "080442957X"},
      {"080442957x", "080442957X"},
      {"9780306406158", std::nullopt},    // wrong check digit
      {"0306406153", std::nullopt},       // wrong check digit
      {"1234567890123", std::nullopt},    // neither 978 nor 979
      {"08044X957X", std::nullopt},       // X inside
      {"97803064061570", std::nullopt},   // fourteen digits
      {"urn:uuid:1b4e28ba-2fa1-11d2-883f-0016d3cca427", std::nullopt},
      {"", std::nullopt}};
  for (const auto& [identifier, isbn] : cases) EXPECT_EQ(IsbnFrom(identifier), isbn) << identifier;
}

// Also serves the XML date tests further down, through an alias.
struct PdfDateCase {
  const char* name;
  std::string date;
  std::optional<std::string> iso;
};

// XmlDateCase is the same type under another name, so this overload prints those cases too, and a
// second one for the alias would be a redefinition.
void PrintTo(const PdfDateCase& c, std::ostream* out) { *out << c.name; }

class PdfDateTest : public testing::TestWithParam<PdfDateCase> {};

TEST_P(PdfDateTest, GivesIsoTextOrNothing) {
  EXPECT_EQ(IsoFromPdfDate(GetParam().date), GetParam().iso);
}

// Parts missing from the end are filled in unevenly: a bare year becomes 1 January, a bare date
// stays a date without a time, and missing seconds become 00. A zone of hours only gains :00.
// After Z a zero offset or a lone quote is accepted, but 02'00' contradicts the Z and is refused.
// Unlike the EXIF form, a malformed zone refuses the whole date.
INSTANTIATE_TEST_SUITE_P(
    Dates, PdfDateTest,
    testing::Values(
        PdfDateCase{"Full", "D:20210304050607+01'00'", "2021-03-04T05:06:07+01:00"},
        PdfDateCase{"Utc", "D:20210304050607Z", "2021-03-04T05:06:07Z"},
        PdfDateCase{"UtcWithZeroOffset", "D:20210304050607Z00'00'", "2021-03-04T05:06:07Z"},
        PdfDateCase{"UtcWithQuote", "D:20261225155554Z'", "2026-12-25T15:55:54Z"},
        PdfDateCase{"PositiveWithQuotes", "D:20210304050607+02'00'", "2021-03-04T05:06:07+02:00"},
        PdfDateCase{"NegativeWholeHours", "D:20210304050607-07'00", "2021-03-04T05:06:07-07:00"},
        PdfDateCase{"UtcThenGarbage", "D:20210304050607Zulu", std::nullopt},
        PdfDateCase{"UtcThenOffset", "D:20210304050607Z02'00'", std::nullopt},
        PdfDateCase{"NegativeNoTrailingQuote", "D:20210304050607-05'30", "2021-03-04T05:06:07-05:30"},
        PdfDateCase{"HoursOfZoneOnly", "D:20210304050607+09", "2021-03-04T05:06:07+09:00"},
        PdfDateCase{"NoZone", "D:20210304050607", "2021-03-04T05:06:07"},
        PdfDateCase{"MinutesOnly", "D:202103040506", "2021-03-04T05:06:00"},
        PdfDateCase{"DateOnly", "D:20210304", "2021-03-04"},
        PdfDateCase{"YearOnly", "D:2021", "2021-01-01"},
        PdfDateCase{"WithoutPrefix", "20210304050607Z", "2021-03-04T05:06:07Z"},
        PdfDateCase{"MonthThirteen", "D:20211304", std::nullopt},
        PdfDateCase{"ZoneGarbage", "D:20210304050607+xx", std::nullopt},
        PdfDateCase{"TrailingGarbage", "D:20210304junk", std::nullopt},
        PdfDateCase{"NotADate", "yesterday", std::nullopt},
        PdfDateCase{"Empty", "", std::nullopt}),
    NameOf<PdfDateCase>);

// The date is one text with its zone written as a word, so there is no separate offset as in the
// EXIF cases.
struct ContainerDateCase {
  const char* name;
  std::string date;
  std::optional<std::string> iso;
};

void PrintTo(const ContainerDateCase& c, std::ostream* out) { *out << c.name; }

class ContainerDateTest : public testing::TestWithParam<ContainerDateCase> {};

TEST_P(ContainerDateTest, GivesIsoTextInUtcOrNothing) {
  EXPECT_EQ(IsoFromContainerDate(GetParam().date), GetParam().iso);
}

// The word UTC may stand before or after, but it must be there: a time without it is refused,
// because the result always ends in Z and would claim a zone that the file didn't give. MP4 and
// QuickTime count seconds from the start of 1904, so that date is what a time of zero looks like
// and is treated as no date.
INSTANTIATE_TEST_SUITE_P(
    Dates, ContainerDateTest,
    testing::Values(
        ContainerDateCase{"ZoneAfter", "2024-05-18 10:11:12 UTC", "2024-05-18T10:11:12Z"},
        ContainerDateCase{"ZoneBefore", "UTC 2024-05-18 10:11:12", "2024-05-18T10:11:12Z"},
        ContainerDateCase{"MuxerLeftItAtZero", "1904-01-01 00:00:00 UTC", std::nullopt},
        ContainerDateCase{"NoZone", "2024-05-18 10:11:12", std::nullopt},
        ContainerDateCase{"DateOnly", "2024-05-18 UTC", std::nullopt},
        ContainerDateCase{"ImpossibleDay", "2023-02-29 10:11:12 UTC", std::nullopt},
        ContainerDateCase{"ZoneOnly", "UTC", std::nullopt},
        ContainerDateCase{"Empty", "", std::nullopt}),
    NameOf<ContainerDateCase>);
// Same shape as the PDF's dates.
using XmlDateCase = PdfDateCase;

// The parameter type is the same as for PdfDateTest, but the fixture has its own class, which
// keeps the two suites apart although both tables are instantiated under the name Dates.
class XmlDateTest : public testing::TestWithParam<XmlDateCase> {};

TEST_P(XmlDateTest, GivesIsoTextOrNothing) { EXPECT_EQ(IsoFromXmlDate(GetParam().date), GetParam().iso); }

// Shorter forms keep their precision: "2024" stays "2024" here, where the PDF form makes it
// 2021-01-01 from 2021. A time without seconds does gain :00. A fraction is dropped, so
// 12:00:00.5Z gives 12:00:00Z, but a dot with no digits after it is refused. Space around the text
// is ignored, and a malformed zone refuses the date as a whole.
INSTANTIATE_TEST_SUITE_P(
    Dates, XmlDateTest,
    testing::Values(
        XmlDateCase{"OdfLocalTime", "2024-03-01T12:00:00", "2024-03-01T12:00:00"},
        XmlDateCase{"OdfFraction", "2024-03-02T13:30:15.123456789", "2024-03-02T13:30:15"},
        XmlDateCase{"OoxmlUtc", "2024-03-01T12:00:00Z", "2024-03-01T12:00:00Z"},
        XmlDateCase{"FractionAndUtc", "2024-03-01T12:00:00.5Z", "2024-03-01T12:00:00Z"},
        XmlDateCase{"Offset", " 2024-03-01T12:00:00+02:00 ", "2024-03-01T12:00:00+02:00"},
        XmlDateCase{"NegativeOffset", "2024-03-01T12:00:00-07:30", "2024-03-01T12:00:00-07:30"},
        XmlDateCase{"MinutesOnly", "2024-03-01T12:00Z", "2024-03-01T12:00:00Z"},
        XmlDateCase{"DateOnly", "2024-03-01", "2024-03-01"},
        XmlDateCase{"YearAndMonth", "2024-03", "2024-03"},
        XmlDateCase{"YearOnly", "2024", "2024"},
        XmlDateCase{"LeapDay", "2024-02-29", "2024-02-29"},
        XmlDateCase{"NoLeapDay", "2023-02-29", std::nullopt},
        XmlDateCase{"MonthThirteen", "2024-13", std::nullopt},
        XmlDateCase{"HourTooLarge", "2024-03-01T24:00:00", std::nullopt},
        XmlDateCase{"BadZone", "2024-03-01T12:00:00+2", std::nullopt},
        XmlDateCase{"EmptyFraction", "2024-03-01T12:00:00.Z", std::nullopt},
        XmlDateCase{"TrailingGarbage", "2024-03-01junk", std::nullopt},
        XmlDateCase{"YearZero", "0000-01-01", std::nullopt},
        XmlDateCase{"NotADate", "yesterday", std::nullopt},
        XmlDateCase{"Empty", "", std::nullopt}),
    NameOf<XmlDateCase>);

// Hours have no padding, minutes and seconds have two digits. For 225 seconds that is 3 * 60 + 45,
// so 0:03:45. The values 3599 and 3600 sit on either side of the carry into hours, and a negative
// length is shown as zero.
TEST(LengthTextTest, AlwaysShowsHoursMinutesAndSeconds) {
  EXPECT_EQ(LengthText(0), "0:00:00");
  EXPECT_EQ(LengthText(3), "0:00:03");
  EXPECT_EQ(LengthText(225), "0:03:45");
  EXPECT_EQ(LengthText(3599), "0:59:59");
  EXPECT_EQ(LengthText(3600), "1:00:00");
  EXPECT_EQ(LengthText(4 * 3600 + 5 * 60 + 6), "4:05:06");
  EXPECT_EQ(LengthText(-5), "0:00:00");
}

// Only the year is compared, so the order of day and month in the text needs no answer.
struct YearCase {
  const char* name;
  std::string date;
  std::optional<int> year;
};

void PrintTo(const YearCase& c, std::ostream* out) { *out << c.name; }

class YearFromDateTest : public testing::TestWithParam<YearCase> {};

TEST_P(YearFromDateTest, FindsTheYearWhereverTheFormPutsIt) {
  EXPECT_EQ(YearFromDate(GetParam().date), GetParam().year);
}

// The year is a run of exactly four digits, wherever it stands. "20031" therefore gives nothing
// and not 2003, and the two-digit year in "17/05/03" is not guessed at.
INSTANTIATE_TEST_SUITE_P(
    Dates, YearFromDateTest,
    testing::Values(YearCase{"YearOnly", "2003", 2003}, YearCase{"Iso", "2003-05-17", 2003},
                    YearCase{"IsoWithTime", "2003-05-17T10:20:30Z", 2003},
                    YearCase{"DayFirst", "17/05/2003", 2003},
                    YearCase{"MonthFirst", "05/17/2003", 2003},
                    YearCase{"Dotted", "17.05.2003", 2003}, YearCase{"Padded", " 1998 ", 1998},
                    YearCase{"ShortYear", "17/05/03", std::nullopt},
                    YearCase{"FiveDigits", "20031", std::nullopt},
                    YearCase{"Words", "last spring", std::nullopt},
                    YearCase{"Empty", "", std::nullopt}),
    NameOf<YearCase>);

// Zero counts as not given, for the number and the total alike, and each half stands alone: "/12"
// has a total without a number. Space around either half and leading zeros are ignored, while text
// such as "A1" gives neither.
TEST(NumberAndTotalTest, SplitsANumberFromItsTotal) {
  // Turns the result into a pair, which has the comparison that EXPECT_EQ needs.
  const auto parts = [](std::string_view text) {
    const NumberAndTotal p = NumberAndTotalFrom(text);
    return std::make_pair(p.number, p.total);
  };
  using Pair = std::pair<std::optional<int>, std::optional<int>>;
  // The parentheses around each Pair are needed: the preprocessor doesn't treat braces as
  // grouping, so the comma in {3, 12} would split the macro's arguments.
  EXPECT_EQ(parts("3/12"), (Pair{3, 12}));
  EXPECT_EQ(parts("3"), (Pair{3, std::nullopt}));
  EXPECT_EQ(parts(" 03 / 12 "), (Pair{3, 12}));
  EXPECT_EQ(parts("/12"), (Pair{std::nullopt, 12}));
  EXPECT_EQ(parts("0/0"), (Pair{std::nullopt, std::nullopt}));
  EXPECT_EQ(parts("A1"), (Pair{std::nullopt, std::nullopt}));
  EXPECT_EQ(parts(""), (Pair{std::nullopt, std::nullopt}));
}

// Each value is trimmed first and dropped if nothing is left, so no separator appears beside an
// empty value. A value that already contains "; " passes unchanged, and splitting the result later
// gives two values from it.
TEST(JoinedValuesTest, JoinsWithASeparatorThatSplitsBack) {
  EXPECT_EQ(JoinedValues({"Electronic", "Trip Hop"}), "Electronic; Trip Hop");
  EXPECT_EQ(JoinedValues({"\xE5\x9D\x82\xE6\x9C\xAC", " David Sylvian "}),
            "\xE5\x9D\x82\xE6\x9C\xAC; David Sylvian");
  EXPECT_EQ(JoinedValues({"", "Folk", "  "}), "Folk");
  EXPECT_EQ(JoinedValues({"rock; pop"}), "rock; pop");
  EXPECT_EQ(JoinedValues({}), "");
  // Joined in full, these would take 600 * 2 bytes of text and 599 * 2 of separators, 2398 in all,
  // so the length limit has to hold for the joined text and not just for each value.
  const std::vector<std::string> many(600, "ab");
  EXPECT_LE(JoinedValues(many).size(), kMaxImportedTextLength);
}

// The comparison is exact, which holds for these values: dividing two whole numbers such as 1234
// and 100 rounds to the same double as the literal 12.34. A zero or missing denominator, a missing
// numerator and trailing characters are refused. So is "inf", which the standard number parsers
// would accept.
TEST(NumbersFromTest, ReadsRationalsAndDecimals) {
  EXPECT_EQ(NumbersFrom("1/250"), (std::vector<double>{0.004}));
  EXPECT_EQ(NumbersFrom(" 51/1 30/1 1234/100 "), (std::vector<double>{51, 30, 12.34}));
  EXPECT_EQ(NumbersFrom("2.8"), (std::vector<double>{2.8}));
  EXPECT_EQ(NumbersFrom("-3/2"), (std::vector<double>{-1.5}));
  EXPECT_EQ(NumbersFrom("1/0"), std::nullopt);
  EXPECT_EQ(NumbersFrom("1/"), std::nullopt);
  EXPECT_EQ(NumbersFrom("/2"), std::nullopt);
  EXPECT_EQ(NumbersFrom("1/2x"), std::nullopt);
  EXPECT_EQ(NumbersFrom("inf"), std::nullopt);
  EXPECT_EQ(NumbersFrom(""), std::nullopt);
}

// The parts are degrees, minutes and seconds as rationals, and max is the largest size allowed: 90
// for a latitude, 180 for a longitude.
struct DegreesCase {
  const char* name;
  std::string parts, reference;
  double max;
  std::optional<double> degrees;
};

void PrintTo(const DegreesCase& c, std::ostream* out) { *out << c.name; }

class DegreesTest : public testing::TestWithParam<DegreesCase> {};

TEST_P(DegreesTest, GivesSignedDecimalDegrees) {
  const auto degrees = DegreesFrom(GetParam().parts, GetParam().reference, GetParam().max);
  // This has to be an ASSERT: it stops the test when just one side has a value, so both can be
  // dereferenced below.
  ASSERT_EQ(degrees.has_value(), GetParam().degrees.has_value());
  if (degrees) {
    // Dividing by 60 and 3600 isn't exact in binary, hence the tolerance.
    EXPECT_NEAR(*degrees, *GetParam().degrees, 1e-9);
  }
}

// West works out as 0 + 7/60 + 30/3600 = 0.125, negated for W. In South, 3600/100 is 36 seconds,
// or 0.6 minutes, which gives the 52.6. DecimalMinutes has no seconds: 15.3 / 60 = 0.255. The sign
// comes from the reference alone, so a negative part is refused, as is a reference that is not a
// compass letter. A trailing NUL in either text is tolerated.
INSTANTIATE_TEST_SUITE_P(
    Positions, DegreesTest,
    testing::Values(DegreesCase{"North", "51/1 30/1 0/1", "N", 90, 51.5},
                    DegreesCase{"West", "0/1 7/1 30/1", "W", 180, -0.125},
                    DegreesCase{"South", "33/1 52/1 3600/100", "S", 90, -(33 + 52.6 / 60)},
                    DegreesCase{"DegreesOnly", "12/1", "E", 180, 12},
                    DegreesCase{"DecimalMinutes", "10/1 1530/100", "N", 90, 10.255},
                    DegreesCase{"ReferenceWithNul", std::string("1/1\0", 4), std::string("N\0", 2), 90, 1},
                    DegreesCase{"LatitudeBeyondPole", "91/1 0/1 0/1", "N", 90, std::nullopt},
                    DegreesCase{"NegativePart", "10/1 -5/1 0/1", "N", 90, std::nullopt},
                    DegreesCase{"UnknownReference", "10/1 0/1 0/1", "X", 90, std::nullopt},
                    DegreesCase{"TooManyParts", "1/1 2/1 3/1 4/1", "N", 90, std::nullopt},
                    DegreesCase{"ZeroDenominator", "10/0 0/1 0/1", "N", 90, std::nullopt}),
    NameOf<DegreesCase>);

TEST(CleanTextTest, EndsAtNulAndTrimsSpace) {
  // The 16 bytes include the NUL and the text behind it. Cutting at the NUL leaves a space at the
  // end, so trimming has to come after the cut.
  EXPECT_EQ(CleanText(std::string("  Canon \0garbage", 16)), "Canon");
  EXPECT_EQ(CleanText("\t\n "), "");
  EXPECT_EQ(CleanText("Salt & Stone"), "Salt & Stone");
}

TEST(CleanTextTest, CutsLongTextBetweenCharacters) {
  // Two-byte characters, so that the limit falls inside one of them.
  std::string text = "x";
  while (text.size() < 2 * kMaxImportedTextLength) text += "\xC3\xA9";
  const std::string clean = CleanText(text);
  EXPECT_LE(clean.size(), kMaxImportedTextLength);
  // At most one byte may be given up to avoid splitting a two-byte character; a larger loss would
  // mean that the cut went back too far.
  EXPECT_GE(clean.size(), kMaxImportedTextLength - 1);
  EXPECT_NE(static_cast<unsigned char>(clean.back()), 0xC3) << "a character was cut in two";
  // One byte for the x and two for each character after it make an odd size at every character
  // boundary, so an even size would mean a split character.
  EXPECT_EQ(clean.size() % 2, 1u);
}

// The file name may include folders, since some cases check that just the last part of the path is
// looked at.
struct KindCase {
  const char* name;
  std::string mimeType, fileName;
  FileKind kind;
};

void PrintTo(const KindCase& c, std::ostream* out) { *out << c.name; }

class FileKindTest : public testing::TestWithParam<KindCase> {};

TEST_P(FileKindTest, ChoosesTheReader) {
  EXPECT_EQ(KindOfFile(GetParam().mimeType, GetParam().fileName), GetParam().kind);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, FileKindTest,
    testing::Values(
        KindCase{"AudioByType", "audio/mpeg", "song", FileKind::kAudio},
        KindCase{"ImageByType", "image/jpeg", "photo.txt", FileKind::kImage},
        KindCase{"PdfByType", "application/pdf", "x", FileKind::kDocument},
        KindCase{"DamagedSongByName", "application/octet-stream", "/a/b/Song.MP3", FileKind::kAudio},
        KindCase{"TextNamedAsPhoto", "text/plain", "shot.jpeg", FileKind::kImage},
        KindCase{"EmptyNamedAsPdf", "inode/x-empty", "doc.pdf", FileKind::kDocument},
        KindCase{"CameraRawByName", "image/x-canon-cr2", "IMG.CR2", FileKind::kImage},
        KindCase{"NikonRawAsTiffData", "application/octet-stream", "DSC.nef", FileKind::kImage},
        KindCase{"M4aAsVideoType", "video/mp4", "tune.m4a", FileKind::kAudio},
        KindCase{"VideoByType", "video/mp4", "film.mp4", FileKind::kVideo},
        KindCase{"MatroskaByType", "video/x-matroska", "film", FileKind::kVideo},
        KindCase{"DamagedVideoByName", "application/octet-stream", "clip.WEBM", FileKind::kVideo},
        KindCase{"KnownOtherTypeWins", "application/zip", "archive.mp3", FileKind::kOther},
        KindCase{"OdfByType", "application/vnd.oasis.opendocument.text", "x", FileKind::kOffice},
        KindCase{"OdfPresentationByType", "application/vnd.oasis.opendocument.presentation", "x",
                 FileKind::kOffice},
        KindCase{"OoxmlByType", "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet",
                 "x", FileKind::kOffice},
        KindCase{"WordByType", "application/msword", "x", FileKind::kOffice},
        KindCase{"ExcelByType", "application/vnd.ms-excel", "x", FileKind::kOffice},
        KindCase{"PowerPointByType", "application/vnd.ms-powerpoint", "x", FileKind::kOffice},
        KindCase{"MacroWorkbookByType", "application/vnd.ms-excel.sheet.macroEnabled.12", "x",
                 FileKind::kOffice},
        KindCase{"Ole2AsSharedMimeInfoNamesIt", "application/x-ole-storage", "x", FileKind::kOffice},
        KindCase{"Ole2AsLibmagicNamesIt", "application/CDFV2", "x", FileKind::kOffice},
        KindCase{"OfficeAsLibmagicNamesIt", "application/vnd.ms-office", "x", FileKind::kOffice},
        KindCase{"BareZipNamedDocx", "application/zip", "report.DOCX", FileKind::kOffice},
        KindCase{"BareZipNamedEpub", "application/zip", "book.epub", FileKind::kEbook},
        KindCase{"EpubByType", "application/epub+zip", "x", FileKind::kEbook},
        KindCase{"DamagedOdtByName", "application/octet-stream", "a.odt", FileKind::kOffice},
        KindCase{"DamagedEpubByName", "application/octet-stream", "a.epub", FileKind::kEbook},
        KindCase{"ZipNamedAsSong", "application/zip", "a.ogg", FileKind::kOther},
        KindCase{"DotInFolderOnly", "application/octet-stream", "/music.mp3/readme", FileKind::kOther},
        KindCase{"HiddenFileNoExtension", "text/plain", ".flac", FileKind::kOther},
        KindCase{"Text", "text/plain", "notes.txt", FileKind::kOther}),
    NameOf<KindCase>);

}  // namespace

// Covers two ways of storing a rating: the byte of an ID3 popularimeter, and text. In both, zero
// means unrated and gives no stars, not zero stars.
TEST(StarsTest, ReadsEachFormatsScaleAsOneToFiveStars) {
  // What players write for one to five stars, and the band edges between.
  const std::pair<int, std::optional<int>> popularimeter[] = {
      {0, std::nullopt}, {1, 1},   {31, 1},  {32, 2},  {64, 2},  {95, 2},  {96, 3},
      {128, 3},          {159, 3}, {160, 4}, {196, 4}, {223, 4}, {224, 5}, {255, 5},
      {256, std::nullopt}, {-1, std::nullopt}};
  // The bands are 1 to 31, 32 to 95, 96 to 159, 160 to 223 and 224 to 255 for one to five stars.
  // The table holds both ends of each, so a limit moved by one fails, and it goes one past the
  // byte's range on either side.
  for (const auto& [rating, stars] : popularimeter) {
    EXPECT_EQ(StarsFromPopularimeter(rating), stars) << rating;
  }
  // The text may be on either of two scales: "3" is three stars as it stands, while "60" is out of
  // 100 and gives 60 / 20 = 3. The whole text must be one number, apart from space around it, so
  // "3 4" is refused and not read as 3.
  const std::pair<const char*, std::optional<int>> texts[] = {
      {"0", std::nullopt}, {"1", 1},   {"3", 3},  {" 5 ", 5}, {"20", 1},
      {"60", 3},           {"80", 4},  {"100", 5}, {"101", std::nullopt},
      {"-1", std::nullopt}, {"", std::nullopt}, {"four", std::nullopt}, {"3 4", std::nullopt}};
  for (const auto& [text, stars] : texts) {
    EXPECT_EQ(StarsFromRatingText(text), stars) << '"' << text << '"';
  }
}
