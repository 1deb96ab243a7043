// The import's own parsing of what the libraries hand over (EXIF, PDF and
// container and XML dates, file times, ISBNs, the years of tag dates, rationals, GPS positions, track and disc
// numbers, tag texts and their joined values, ratings, the choice of
// reader), for any bytes. Beyond not crashing: a date comes out as ISO 8601
// text of the fixed shape, a position within its range, a rating one to
// five stars, a cleaned text within its limit and never with a NUL or a
// split character at its end.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "import/FileKind.h"
#include "import/ValueParsing.h"
#include "tests/fuzz/FuzzCheck.h"
#include "tests/fuzz/FuzzInput.h"

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// "YYYY-MM-DD", optionally "THH:MM:SS" and then "Z" or "+HH:MM"/"-HH:MM".
bool IsIsoShape(std::string_view text) {
  const std::string_view date = "dddd-dd-dd", time = "Tdd:dd:dd", offset = "+dd:dd";
  auto matches = [](std::string_view part, std::string_view shape) {
    if (part.size() != shape.size()) return false;
    for (size_t i = 0; i < shape.size(); i++) {
      if (shape[i] == 'd' ? !IsDigit(part[i])
                          : shape[i] == '+' ? (part[i] != '+' && part[i] != '-') : part[i] != shape[i]) {
        return false;
      }
    }
    return true;
  };
  if (!matches(text.substr(0, date.size()), date)) return false;
  text.remove_prefix(date.size());
  if (text.empty()) return true;
  if (!matches(text.substr(0, time.size()), time)) return false;
  text.remove_prefix(time.size());
  return text.empty() || text == "Z" || matches(text, offset);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzInput input(data, size);
  const std::string_view first = input.Text(40);
  const std::string_view second = input.Text(40);
  const std::string_view rest = input.Rest();

  if (const auto iso = IsoFromExifDate(first, second)) {
    Check(IsIsoShape(*iso) && iso->find('T') == 10, "an EXIF date gives ISO 8601 with a time");
  }
  if (const auto iso = IsoFromPdfDate(rest)) Check(IsIsoShape(*iso), "a PDF date gives ISO 8601");
  if (const auto iso = IsoFromContainerDate(rest)) {
    Check(IsIsoShape(*iso) && iso->back() == 'Z', "a container's date gives ISO 8601 in UTC");
  }
  if (const auto iso = IsoFromXmlDate(rest)) {
    // A year or a year and month stand as given; anything longer is a date.
    const bool partial = (iso->size() == 4 || iso->size() == 7) && IsIsoShape(*iso + std::string("-01-01").substr(iso->size() - 4));
    Check(partial || IsIsoShape(*iso), "an XML date gives ISO 8601");
    Check(IsoFromXmlDate(*iso) == iso, "an XML date read again stays the same");
  }
  // A time within and a little beyond the file times' range.
  unsigned long long mixed = 0;
  for (char c : first) mixed = mixed * 251 + static_cast<unsigned char>(c);
  const long long seconds = static_cast<long long>(mixed % 600000000000ULL) - 300000000000LL;
  if (const auto iso = IsoFromUnixTime(seconds)) {
    Check(IsIsoShape(*iso) && iso->back() == 'Z', "a file time gives ISO 8601 in UTC");
  }
  if (const auto isbn = IsbnFrom(rest)) {
    Check(isbn->size() == 10 || isbn->size() == 13, "an ISBN has ten or thirteen characters");
    Check(isbn->find_first_not_of("0123456789X") == std::string::npos, "an ISBN is digits and X");
    Check(IsbnFrom(*isbn) == isbn, "an ISBN read again stays the same");
  }

  if (const auto numbers = NumbersFrom(rest)) {
    Check(!numbers->empty(), "numbers that parse are at least one");
    for (double number : *numbers) Check(std::isfinite(number), "every number is finite");
  }
  for (double max : {90.0, 180.0}) {
    if (const auto degrees = DegreesFrom(rest, first, max)) {
      Check(std::fabs(*degrees) <= max, "a position stays within its range");
    }
  }

  const std::string clean = CleanText(rest);
  Check(clean.size() <= kMaxImportedTextLength, "a cleaned text stays within its limit");
  Check(clean.find('\0') == std::string::npos, "a cleaned text holds no NUL");
  // Only a text over the limit once its surrounding white space is gone is
  // cut; one that fits is kept whole, whatever bytes it ends in.
  std::string_view uncut = rest.substr(0, rest.find('\0'));
  const char* const kSpace = " \t\n\r\v\f";
  uncut.remove_prefix(std::min(uncut.size(), uncut.find_first_not_of(kSpace)));
  uncut = uncut.substr(0, uncut.find_last_not_of(kSpace) + 1);
  if (uncut.size() > kMaxImportedTextLength && !clean.empty()) {
    const unsigned char lastByte = static_cast<unsigned char>(clean.back());
    Check(lastByte < 0xC0, "a cut text does not end in the lead byte of a character");
  }

  if (const auto year = YearFromDate(rest)) {
    Check(*year >= 1 && *year <= 9999, "a year has four digits");
  }
  const NumberAndTotal parts = NumberAndTotalFrom(rest);
  Check(parts.number.value_or(1) > 0 && parts.total.value_or(1) > 0,
        "a number and a total are positive");
  const std::string joined = JoinedValues({std::string(first), std::string(second), std::string(rest)});
  Check(joined.size() <= kMaxImportedTextLength, "joined values stay within the limit");
  Check(joined.find('\0') == std::string::npos, "joined values hold no NUL");

  for (const auto stars : {StarsFromRatingText(rest), StarsFromPopularimeter(static_cast<int>(size) - 8)}) {
    Check(stars.value_or(1) >= 1 && stars.value_or(5) <= 5, "a rating is one to five stars");
  }

  const FileKind kind = KindOfFile(first, rest);
  Check(kind == FileKind::kAudio || kind == FileKind::kImage || kind == FileKind::kDocument ||
            kind == FileKind::kOffice || kind == FileKind::kEbook || kind == FileKind::kVideo ||
            kind == FileKind::kOther,
        "every file gets a kind");
  const std::string length = LengthText(static_cast<long long>(size) * 977 - 5000);
  Check(length.size() >= 7 && length[length.size() - 3] == ':' && length[length.size() - 6] == ':',
        "a length is H:MM:SS");
  return 0;
}
