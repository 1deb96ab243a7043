/*
 * Turns the loosely written metadata found in files into uniform values: trimmed text, ISO 8601
 * dates, numbers, coordinates, book numbers and star ratings. Input that does not fit gives
 * nullopt instead of a guess. The date readers pick out fields with Digits, check them with Valid
 * and format them with DateTimeText and OffsetText, so they agree on ranges and output. The
 * functions keep no state between calls.
 */
#include "import/ValueParsing.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
  return text;
}

// Exactly count decimal digits at text[at...]; nullopt otherwise.
std::optional<int> Digits(std::string_view text, size_t at, size_t count) {
  // The length test lets callers ask for digits past the end and get nullopt, so they need no
  // bounds check of their own.
  if (at + count > text.size()) return std::nullopt;
  int value = 0;
  for (size_t i = at; i < at + count; i++) {
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
    value = value * 10 + (text[i] - '0');
  }
  return value;
}

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(int year, int month) {
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

struct DateTime {
  int year, month, day, hour, minute, second;
};

// Negative fields are not tested for hour, minute and second, since the values come from Digits or
// from a remainder made positive. The month test must stay ahead of DaysInMonth, which uses the
// month as an array index. A second of 60 passes, as a leap second has it.
bool Valid(const DateTime& t) {
  return t.year >= 1 && t.month >= 1 && t.month <= 12 && t.day >= 1 &&
         t.day <= DaysInMonth(t.year, t.month) && t.hour <= 23 && t.minute <= 59 &&
         t.second <= 60;
}

std::string DateText(const DateTime& t) {
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", t.year, t.month, t.day);
  return text;
}

std::string DateTimeText(const DateTime& t) {
  char text[16];
  std::snprintf(text, sizeof text, "T%02d:%02d:%02d", t.hour, t.minute, t.second);
  return DateText(t) + text;
}

std::string OffsetText(char sign, int hours, int minutes) {
  char text[8];
  std::snprintf(text, sizeof text, "%c%02d:%02d", sign, hours, minutes);
  return text;
}

// A number "N/D" or a decimal.
std::optional<double> NumberFrom(std::string_view text) {
  const size_t slash = text.find('/');
  if (slash == std::string_view::npos) {
    double value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The end must be reached, so "2.8mm" is refused rather than read as 2.8.
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    // from_chars also accepts "inf" and "nan", which are no use as a measured value.
    if (!std::isfinite(value)) return std::nullopt;
    return value;
  }
  long long numerator = 0, denominator = 0;
  const std::string_view top = text.substr(0, slash), bottom = text.substr(slash + 1);
  auto [topEnd, topError] = std::from_chars(top.data(), top.data() + top.size(), numerator);
  auto [bottomEnd, bottomError] =
      std::from_chars(bottom.data(), bottom.data() + bottom.size(), denominator);
  if (top.empty() || bottom.empty() || topError != std::errc() || bottomError != std::errc() ||
      topEnd != top.data() + top.size() || bottomEnd != bottom.data() + bottom.size() ||
      denominator == 0) {
    return std::nullopt;
  }
  // Both parts are whole numbers here and the division is done in double, so "28/10" gives 2.8. A
  // zero denominator was refused above.
  return static_cast<double>(numerator) / static_cast<double>(denominator);
}

}  // namespace

// Text ends at its first NUL, and the limit counts bytes, not characters. The result may be
// shorter than the limit, as a character that would be cut is dropped whole.
std::string CleanText(std::string_view text) {
  text = Trimmed(text.substr(0, text.find('\0')));
  if (text.size() <= kMaxImportedTextLength) return std::string(text);
  // text[end] is the first byte to be dropped. If a three-byte character starts one byte before
  // the limit, text[end] is its second byte, so end steps back once, to the lead byte, and the
  // whole character goes.
  size_t end = kMaxImportedTextLength;
  // Back off continuation bytes so no character is cut in two.
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) end--;
  std::string_view kept = Trimmed(text.substr(0, end));
  // A lead byte left at the end starts a character that is not there.
  while (!kept.empty() && static_cast<unsigned char>(kept.back()) >= 0xC0) {
    kept = Trimmed(kept.substr(0, kept.size() - 1));
  }
  return std::string(kept);
}

// "2003:05:17 10:20:30" with the offset "+02:00" gives "2003-05-17T10:20:30+02:00". A blank date
// of zeros fails in Valid, because year, month and day start at 1.
std::optional<std::string> IsoFromExifDate(std::string_view date, std::string_view offset) {
  date = Trimmed(date.substr(0, date.find('\0')));
  // The fixed length lets the tests below index the date without bounds checks.
  if (date.size() != 19) return std::nullopt;
  const auto separatorOk = [&](size_t at) { return date[at] == ':' || date[at] == '-'; };
  if (!separatorOk(4) || !separatorOk(7) || (date[10] != ' ' && date[10] != 'T') ||
      date[13] != ':' || date[16] != ':') {
    return std::nullopt;
  }
  const auto year = Digits(date, 0, 4), month = Digits(date, 5, 2), day = Digits(date, 8, 2),
             hour = Digits(date, 11, 2), minute = Digits(date, 14, 2),
             second = Digits(date, 17, 2);
  if (!year || !month || !day || !hour || !minute || !second) return std::nullopt;
  const DateTime t{*year, *month, *day, *hour, *minute, *second};
  if (!Valid(t)) return std::nullopt;
  std::string text = DateTimeText(t);
  offset = Trimmed(offset.substr(0, offset.find('\0')));
  // An offset that does not fit is left out and the date is still returned, as a local time
  // without a zone.
  if (offset.size() == 6 && (offset[0] == '+' || offset[0] == '-') && offset[3] == ':') {
    const auto hours = Digits(offset, 1, 2), minutes = Digits(offset, 4, 2);
    if (hours && minutes && *hours <= 14 && *minutes <= 59) {
      text += OffsetText(offset[0], *hours, *minutes);
    }
  }
  return text;
}

// Takes a date with "UTC" before or after it, as in "UTC 2003-05-17 10:20:30", and gives
// "2003-05-17T10:20:30Z". A date without that mark is refused, since its zone would be unknown.
// The space left beside the mark is trimmed by IsoFromExifDate.
std::optional<std::string> IsoFromContainerDate(std::string_view date) {
  constexpr std::string_view kUtc = "UTC";
  date = Trimmed(date.substr(0, date.find('\0')));
  if (date.size() > kUtc.size() && date.substr(0, kUtc.size()) == kUtc) {
    date.remove_prefix(kUtc.size());
  } else if (date.size() > kUtc.size() && date.substr(date.size() - kUtc.size()) == kUtc) {
    date.remove_suffix(kUtc.size());
  } else {
    return std::nullopt;
  }
  const std::optional<std::string> iso = IsoFromExifDate(date);
  // MP4 and QuickTime count time from the start of 1904, so that year stands for a time stamp left
  // at zero.
  if (!iso || iso->compare(0, 4, "1904") == 0) return std::nullopt;
  return *iso + "Z";
}

std::optional<std::string> IsoFromPdfDate(std::string_view date) {
  date = Trimmed(date);
  if (date.substr(0, 2) == "D:") date.remove_prefix(2);
  const auto year = Digits(date, 0, 4);
  if (!year) return std::nullopt;
  // Month and day start at 1 so that a date that leaves them out still passes Valid.
  DateTime t{*year, 1, 1, 0, 0, 0};
  int* const parts[] = {&t.month, &t.day, &t.hour, &t.minute, &t.second};
  size_t at = 4;
  size_t given = 0;
  for (int* part : parts) {
    const auto value = Digits(date, at, 2);
    // The first pair that is missing or not numeric ends the fields, and at stays there for the
    // zone to be read. "D:200305171020" fills four parts and leaves the seconds at 0.
    if (!value) break;
    *part = *value;
    at += 2;
    given++;
  }
  if (!Valid(t)) return std::nullopt;
  if (given < 3) {
    // A date that stops this early may have nothing after it: in "2003051" the lone last digit is
    // no day, so at is 6 of 7 and the date is refused.
    if (at != date.size()) return std::nullopt;
    return DateText(t);
  }
  std::string text = DateTimeText(t);
  const std::string_view zone = date.substr(at);
  if (zone.empty()) return text;
  if (zone[0] == 'Z') {
    // "Z", and the forms writers add to it: "Z'" (LibreOffice), "Z00'00'".
    const std::string_view rest = zone.substr(1);
    const bool zeros = rest.size() <= 6 && rest.find_first_not_of("0'") == std::string_view::npos;
    return zeros ? std::optional<std::string>(text + "Z") : std::nullopt;
  }
  if (zone[0] != '+' && zone[0] != '-') return std::nullopt;
  const auto hours = Digits(zone, 1, 2);
  // Zones in use reach 14 hours ahead of UTC, so a larger number means a malformed zone.
  if (!hours || *hours > 14) return std::nullopt;
  int minutes = 0;
  // Digits has matched two characters after the sign, so position 3 exists or is the end.
  // "+02'00'", "+0200" and "+02" give "+02:00" alike.
  std::string_view rest = zone.substr(3);
  if (!rest.empty() && rest[0] == '\'') rest.remove_prefix(1);
  if (!rest.empty()) {
    const auto value = Digits(rest, 0, 2);
    if (!value || *value > 59) return std::nullopt;
    minutes = *value;
    rest.remove_prefix(2);
    if (!rest.empty() && rest[0] == '\'') rest.remove_prefix(1);
    if (!rest.empty()) return std::nullopt;
  }
  return text + OffsetText(zone[0], *hours, minutes);
}

// Keeps the precision that was given: "2003" and "2003-05" come back as they are, a full day
// without a time, and a time with seconds. "2003-05-17T10:20:30.5Z" gives "2003-05-17T10:20:30Z".
std::optional<std::string> IsoFromXmlDate(std::string_view date) {
  date = Trimmed(date.substr(0, date.find('\0')));
  const auto year = Digits(date, 0, 4);
  if (!year || *year < 1) return std::nullopt;
  if (date.size() == 4) return std::string(date);
  DateTime t{*year, 1, 1, 0, 0, 0};
  // The text is longer than four characters here, so date[4] exists.
  const auto month = date[4] == '-' ? Digits(date, 5, 2) : std::nullopt;
  // The month is checked with day 1 before the return for a seven-character date, which does not
  // reach the later Valid call.
  if (!month || !Valid(DateTime{*year, *month, 1, 0, 0, 0})) return std::nullopt;
  t.month = *month;
  if (date.size() == 7) return std::string(date);
  const auto day = date.size() >= 10 && date[7] == '-' ? Digits(date, 8, 2) : std::nullopt;
  if (!day) return std::nullopt;
  t.day = *day;
  if (!Valid(t)) return std::nullopt;
  if (date.size() == 10) return DateText(t);
  if (date[10] != 'T' && date[10] != ' ') return std::nullopt;
  const auto hour = Digits(date, 11, 2);
  const auto minute = date.size() >= 16 && date[13] == ':' ? Digits(date, 14, 2) : std::nullopt;
  if (!hour || !minute) return std::nullopt;
  t.hour = *hour;
  t.minute = *minute;
  // Seconds are optional: position 16 is just after "hh:mm", so "T10:20+02:00" goes straight to
  // the zone with the second at 0.
  size_t at = 16;
  if (at < date.size() && date[at] == ':') {
    const auto second = Digits(date, at + 1, 2);
    if (!second) return std::nullopt;
    t.second = *second;
    at += 3;
    if (at < date.size() && (date[at] == '.' || date[at] == ',')) {
      // The fraction must have a digit, but it is skipped and not rounded into the second.
      const size_t digits = at + 1;
      at = digits;
      while (at < date.size() && date[at] >= '0' && date[at] <= '9') at++;
      if (at == digits) return std::nullopt;
    }
  }
  // Valid admits a second of 60, which this format's reader refuses.
  if (!Valid(t) || t.second > 59) return std::nullopt;
  std::string text = DateTimeText(t);
  const std::string_view zone = date.substr(at);
  if (zone.empty()) return text;
  if (zone == "Z") return text + "Z";
  if (zone.size() != 6 || (zone[0] != '+' && zone[0] != '-') || zone[3] != ':') return std::nullopt;
  const auto hours = Digits(zone, 1, 2), minutes = Digits(zone, 4, 2);
  if (!hours || !minutes || *hours > 14 || *minutes > 59) return std::nullopt;
  return text + OffsetText(zone[0], *hours, *minutes);
}

std::optional<std::string> IsoFromUnixTime(long long seconds) {
  // 1601-01-01 and 9999-12-31T23:59:59, the range a file time spans here.
  constexpr long long kEarliest = -11644473600LL, kLatest = 253402300799LL;
  if (seconds < kEarliest || seconds > kLatest) return std::nullopt;
  // Division rounds toward zero, so times before 1970 leave a negative rest. For -1, days is 0 and
  // rest is -1; the correction makes them -1 and 86399, which is 1969-12-31T23:59:59.
  long long days = seconds / 86400, rest = seconds % 86400;
  if (rest < 0) {
    rest += 86400;
    days--;
  }
  // Days since 1970-01-01 to a civil date (proleptic Gregorian).
  days += 719468;
  // The Gregorian calendar repeats every 400 years, or 146097 days. For time 0, days is 719468, so
  // era is 4 and dayOfEra 135080.
  const long long era = (days >= 0 ? days : days - 146096) / 146097;
  const long long dayOfEra = days - era * 146097;
  // Takes out the leap days before dividing by 365: (135080 - 92 + 3 - 0) / 365 is 369, and
  // dayOfYear is then 306.
  const long long yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const long long dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  // Months from March on come in runs of five with 153 days. Day 306 gives shiftedMonth 10 and day
  // 1; 10 - 9 is January, and as January and February belong to the next civil year, 369 + 1600 +
  // 1 is 1970.
  const long long shiftedMonth = (5 * dayOfYear + 2) / 153;
  const int day = static_cast<int>(dayOfYear - (153 * shiftedMonth + 2) / 5 + 1);
  const int month = static_cast<int>(shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9);
  const int year = static_cast<int>(yearOfEra + era * 400 + (month <= 2 ? 1 : 0));
  const DateTime t{year, month, day, static_cast<int>(rest / 3600), static_cast<int>(rest / 60 % 60),
                   static_cast<int>(rest % 60)};
  return DateTimeText(t) + "Z";
}

std::optional<std::string> IsbnFrom(std::string_view identifier) {
  std::string_view text = Trimmed(identifier.substr(0, identifier.find('\0')));
  const auto dropPrefix = [&](std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); i++) {
      // The text is lowered but the prefix is not, so prefixes must be written in lower case.
      if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    }
    text = Trimmed(text.substr(prefix.size()));
    return true;
  };
  // The bare "isbn" is tried last: taken before "isbn:", it would leave the colon, which the loop
  // below refuses.
  if (!dropPrefix("urn:isbn:") && !dropPrefix("isbn:")) dropPrefix("isbn");
  std::string digits;
  for (char c : text) {
    if (c == '-' || c == ' ') continue;
    if ((c < '0' || c > '9') && c != 'X' && c != 'x') return std::nullopt;
    if (digits.size() == 13) return std::nullopt;
    digits += c == 'x' ? 'X' : c;
  }
  const size_t xAt = digits.find('X');
  if (digits.size() == 10) {
    // X stands for 10 and may appear only as the check digit, the last of ten.
    if (xAt != std::string::npos && xAt != 9) return std::nullopt;
    int sum = 0;
    // Weights run from 10 down to 1 and the sum must divide by 11: "000000006X" gives 6 * 2 + 10 =
    // 22.
    for (size_t i = 0; i < 10; i++) sum += (digits[i] == 'X' ? 10 : digits[i] - '0') * static_cast<int>(10 - i);
    if (sum % 11 == 0) return digits;
  } else if (digits.size() == 13 && xAt == std::string::npos &&
             (digits.compare(0, 3, "978") == 0 || digits.compare(0, 3, "979") == 0)) {
    int sum = 0;
    // Weights alternate 1 and 3 and the sum must divide by 10: "9780000000002" gives 9 + 21 + 8 +
    // 2 = 40.
    for (size_t i = 0; i < 13; i++) sum += (digits[i] - '0') * (i % 2 == 0 ? 1 : 3);
    if (sum % 10 == 0) return digits;
  }
  return std::nullopt;
}

// Hours are neither padded nor capped: 3725 gives "1:02:05" and 75 gives "0:01:15". A negative
// length counts as 0.
std::string LengthText(long long seconds) {
  if (seconds < 0) seconds = 0;
  char text[32];
  std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", seconds / 3600, seconds / 60 % 60,
                seconds % 60);
  return text;
}

// An unseparated "20030517" gives nothing: its first four digits are followed by a fifth, and its
// last four have no separator before them.
std::optional<int> YearFromDate(std::string_view date) {
  date = Trimmed(date.substr(0, date.find('\0')));
  const auto isDigit = [&](size_t at) { return at < date.size() && date[at] >= '0' && date[at] <= '9'; };
  // A year first ("2003", "2003-05-17..."): four digits, then no fifth.
  if (const auto year = Digits(date, 0, 4); year && !isDigit(4) && *year > 0) return year;
  // A year last ("17/05/2003", "05/17/2003"): four digits after a separator.
  if (date.size() > 4) {
    const size_t at = date.size() - 4;
    const char before = date[at - 1];
    const bool separated = before == '/' || before == '.' || before == '-' || before == ' ';
    if (const auto year = Digits(date, at, 4); year && separated && *year > 0) return year;
  }
  return std::nullopt;
}

// The two halves stand or fall apart: "3/12" gives 3 and 12, "3/" gives 3 alone, and "0/12" gives
// the total alone.
NumberAndTotal NumberAndTotalFrom(std::string_view text) {
  text = Trimmed(text.substr(0, text.find('\0')));
  const auto positive = [](std::string_view part) -> std::optional<int> {
    part = Trimmed(part);
    int value = 0;
    auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), value);
    if (part.empty() || error != std::errc() || end != part.data() + part.size() || value <= 0) {
      return std::nullopt;
    }
    return value;
  };
  const size_t slash = text.find('/');
  if (slash == std::string_view::npos) return {positive(text), std::nullopt};
  return {positive(text.substr(0, slash)), positive(text.substr(slash + 1))};
}

std::string JoinedValues(const std::vector<std::string>& values) {
  std::string joined;
  for (const std::string& value : values) {
    const std::string clean = CleanText(value);
    if (clean.empty()) continue;
    if (!joined.empty()) joined += kValueSeparator;
    joined += clean;
    // Stops once the limit is passed, as later values would be cut off anyway; the CleanText below
    // trims the excess.
    if (joined.size() > kMaxImportedTextLength) break;
  }
  return CleanText(joined);
}

// One malformed number refuses the whole list, and so does an empty text, so a returned list has
// at least one number.
std::optional<std::vector<double>> NumbersFrom(std::string_view text) {
  std::vector<double> numbers;
  text = Trimmed(text);
  while (!text.empty()) {
    size_t end = 0;
    while (end < text.size() && !IsSpace(text[end])) end++;
    const auto number = NumberFrom(text.substr(0, end));
    // The text was trimmed, so end is at least 1 here and each round shortens it.
    if (!number) return std::nullopt;
    numbers.push_back(*number);
    text = Trimmed(text.substr(end));
  }
  if (numbers.empty()) return std::nullopt;
  return numbers;
}

std::optional<double> DegreesFrom(std::string_view parts, std::string_view reference,
                                  double maxDegrees) {
  reference = Trimmed(reference.substr(0, reference.find('\0')));
  double sign = 1;
  if (reference == "S" || reference == "W") {
    sign = -1;
  } else if (reference != "N" && reference != "E") {
    return std::nullopt;
  }
  const auto numbers = NumbersFrom(parts.substr(0, parts.find('\0')));
  if (!numbers || numbers->size() > 3) return std::nullopt;
  double degrees = 0, scale = 1;
  for (double number : *numbers) {
    if (number < 0) return std::nullopt;
    // Degrees, minutes and seconds are divided by 1, 60 and 3600: "52/1 30/1 36/1" gives 52 + 0.5
    // + 0.01 = 52.51, negative for S or W.
    degrees += number / scale;
    scale *= 60;
  }
  if (!(degrees <= maxDegrees)) return std::nullopt;
  return sign * degrees;
}

std::optional<int> StarsFromPopularimeter(int rating) {
  if (rating <= 0 || rating > 255) return std::nullopt;
  // 1-31, 32-95, 96-159, 160-223, 224-255: each player's value for a star
  // count falls inside its band.
  return rating < 32 ? 1 : (rating + 32) / 64 + 1;
}

std::optional<int> StarsFromRatingText(std::string_view text) {
  const auto numbers = NumbersFrom(Trimmed(text));
  if (!numbers || numbers->size() != 1) return std::nullopt;
  const double value = numbers->front();
  if (!(value >= 0.5) || value > 100) return std::nullopt;
  // Values up to 5 are taken as stars and larger ones as a percentage: 4.5 rounds to 5, and 60
  // gives 3. A 6 becomes 0.3 and rounds to 0, which the clamp lifts to 1.
  const long stars = std::lround(value <= 5 ? value : value / 20);
  return static_cast<int>(std::clamp(stars, 1L, 5L));
}
