/*
 * Turns a typed attribute value into a spreadsheet cell and tells how wide a cell shows.
 * TypeSheetCell chooses by type code: numbers become number cells where a double can hold them,
 * while text is tried as a date, then as a duration, and is otherwise kept as text. The date and
 * duration parsers answer with a kEmpty cell when the text is not theirs, which sends
 * TextValueCell on to the next attempt. Text cells get their content through ValidSheetText; date
 * cells carry only characters the parser has checked.
 */
#include "export/SheetCell.h"

#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "export/Utf8Text.h"
#include "platform/support/TypeConstants.h"

namespace {

constexpr char kReplacement[] = "\xEF\xBF\xBD";  // U+FFFD
// Above 2^53 a double skips integers: 9007199254740993 would turn into 9007199254740992.
constexpr int64_t kLargestExactInteger = int64_t{1} << 53;

template <typename T>
T NumberIn(std::string_view bytes) {
  // Starting from zero and copying at most sizeof value bytes means that a short value leaves the
  // remaining bytes zero and a long one is cut. memcpy also spares the bytes any alignment demand.
  T value{};
  std::memcpy(&value, bytes.data(), std::min(bytes.size(), sizeof value));
  return value;
}

SheetCell NumberCell(double number) { return {SheetCellKind::kNumber, number, {}}; }

// The decimal number of exactly `count` digits at text[at], or -1.
int DigitsAt(std::string_view text, size_t at, size_t count) {
  // The first character is tested by hand because from_chars takes a minus sign, so "-5" would
  // otherwise pass as two digits.
  if (at + count > text.size() || text[at] < '0' || text[at] > '9') return -1;
  int value = -1;
  const char* first = text.data() + at;
  const auto [end, error] = std::from_chars(first, first + count, value);
  // Stopping early, as on "1:" with a count of 2, leaves end short of the goal and gives -1.
  return error == std::errc() && end == first + count ? value : -1;
}

bool IsCalendarDay(int year, int month, int day) {
  // Catches the -1 of DigitsAt before month and day are cast to unsigned; ok() then rejects days
  // such as 30 February.
  if (year < 0 || month < 1 || day < 1) return false;
  return std::chrono::year_month_day(std::chrono::year(year),
                                     std::chrono::month(static_cast<unsigned>(month)),
                                     std::chrono::day(static_cast<unsigned>(day)))
      .ok();
}

// Whether text from `at` on is a time zone: "Z", "+HH", "+HH:MM", "+HHMM"
// (or "-"), or nothing.
bool IsZoneOrEnd(std::string_view text, size_t at) {
  const std::string_view zone = text.substr(at);
  if (zone.empty() || zone == "Z") return true;
  if (zone[0] != '+' && zone[0] != '-') return false;
  const int hours = DigitsAt(zone, 1, 2);
  if (hours < 0 || hours > 23) return false;
  if (zone.size() == 3) return true;
  // The hours have shown that there are at least three characters, and size 3 has returned, so
  // zone[3] exists. "+05:30" has its minutes at 4, "+0530" at 3.
  const size_t minutesAt = zone[3] == ':' ? 4 : 3;
  return zone.size() == minutesAt + 2 && DigitsAt(zone, minutesAt, 2) >= 0 &&
         DigitsAt(zone, minutesAt, 2) < 60;
}

// An ISO 8601 date or date-time cell, or nothing (kEmpty) when text is
// neither.
SheetCell DateCell(std::string_view text) {
  const int year = DigitsAt(text, 0, 4), month = DigitsAt(text, 5, 2), day = DigitsAt(text, 8, 2);
  // The size test must come before text[4] and text[7] are read; the DigitsAt calls above check
  // their own bounds.
  if (text.size() < 10 || text[4] != '-' || text[7] != '-' || year < 1900 ||
      !IsCalendarDay(year, month, day)) {
    return {};
  }
  if (text.size() == 10) return {SheetCellKind::kDate, 0, std::string(text)};
  if (text[10] != 'T' && text[10] != ' ') return {};
  const int hour = DigitsAt(text, 11, 2), minute = DigitsAt(text, 14, 2);
  if (hour < 0 || hour > 23 || text.size() < 16 || text[13] != ':' || minute < 0 || minute > 59) {
    return {};
  }
  // Built anew so that a blank between date and time becomes 'T'. The zone is checked below but
  // not carried over, so the clock time stays as written: "2024-03-05 14:30+02:00" gives
  // "2024-03-05T14:30:00".
  std::string written = std::string(text.substr(0, 10)) + "T" + std::string(text.substr(11, 5));
  size_t at = 16;
  if (at < text.size() && text[at] == ':') {
    const int second = DigitsAt(text, 17, 2);
    if (second < 0 || second > 59) return {};
    at = 19;
    if (at < text.size() && (text[at] == '.' || text[at] == ',')) {
      const size_t digits = text.find_first_not_of("0123456789", at + 1);
      const size_t end = digits == std::string_view::npos ? text.size() : digits;
      // A point or comma needs at least one digit after it.
      if (end == at + 1) return {};
      at = end;
    }
    written += text.substr(16, at - 16);
    // Position 19 follows the seconds, so a longer text has a fraction there, and its comma
    // becomes a point: ":05,25" ends as ":05.25".
    if (written.size() > 19) written[19] = '.';
  } else {
    written += ":00";
  }
  if (!IsZoneOrEnd(text, at)) return {};
  return {SheetCellKind::kDateTime, 0, std::move(written)};
}

// A length "M:SS" or "H:MM:SS" as a duration cell, or nothing.
SheetCell DurationCell(std::string_view text) {
  const size_t firstColon = text.find(':');
  // At most six digits may lead, which keeps the value well within an int.
  if (firstColon == 0 || firstColon == std::string_view::npos || firstColon > 6) return {};
  const int lead = DigitsAt(text, 0, firstColon);
  const int second = DigitsAt(text, firstColon + 1, 2);
  if (lead < 0 || second < 0 || second > 59) return {};
  // The leading number may exceed 59: "75:00" is 4500 seconds. With three parts, "1:02:03" is 3600
  // + 120 + 3 = 3723.
  if (text.size() == firstColon + 3) return {SheetCellKind::kDuration, lead * 60.0 + second, {}};
  const int last = DigitsAt(text, firstColon + 4, 2);
  if (text.size() != firstColon + 6 || text[firstColon + 3] != ':' || last < 0 || last > 59) {
    return {};
  }
  return {SheetCellKind::kDuration, lead * 3600.0 + second * 60.0 + last, {}};
}

SheetCell TextValueCell(std::string_view bytes) {
  const std::string_view text = bytes.substr(0, bytes.find('\0'));
  if (SheetCell date = DateCell(text); date.kind != SheetCellKind::kEmpty) return date;
  if (SheetCell length = DurationCell(text); length.kind != SheetCellKind::kEmpty) return length;
  if (text.empty()) return {};
  return SheetTextCell(text);
}

}  // namespace

std::string ValidSheetText(std::string_view bytes) {
  std::string text;
  text.reserve(bytes.size());
  size_t characters = 0;
  // The limit counts characters, not bytes: each pass consumes one sequence or one bad byte, and a
  // replacement counts as one character.
  for (size_t i = 0; i < bytes.size() && characters < kMaxSheetTextLength; characters++) {
    const unsigned char c = static_cast<unsigned char>(bytes[i]);
    if (c >= 0x80) {
      const size_t length = Utf8SequenceLength(bytes, i);
      if (length == 0) {
        text += kReplacement;
        // Moves on by a single byte, so that a valid character right after a broken one is still
        // found.
        i++;
      } else {
        text.append(bytes.substr(i, length));
        i += length;
      }
    } else if ((c < 0x20 && c != '\t' && c != '\n' && c != '\r') || c == 0x7F) {
      text += kReplacement;
      i++;
    } else {
      text.push_back(static_cast<char>(c));
      i++;
    }
  }
  return text;
}

SheetCell SheetTextCell(std::string_view text) {
  return {SheetCellKind::kText, 0, ValidSheetText(text)};
}

SheetCell TypeSheetCell(const ValueReader& value) {
  const std::string_view bytes = value.Bytes();
  switch (value.Type()) {
    case B_INT8_TYPE: return NumberCell(NumberIn<int8_t>(bytes));
    case B_UINT8_TYPE: return NumberCell(NumberIn<uint8_t>(bytes));
    case B_INT16_TYPE: return NumberCell(NumberIn<int16_t>(bytes));
    case B_UINT16_TYPE: return NumberCell(NumberIn<uint16_t>(bytes));
    case B_INT32_TYPE: return NumberCell(NumberIn<int32_t>(bytes));
    case B_UINT32_TYPE: return NumberCell(NumberIn<uint32_t>(bytes));
    case B_INT64_TYPE: {
      const int64_t number = NumberIn<int64_t>(bytes);
      if (number >= -kLargestExactInteger && number <= kLargestExactInteger) {
        return NumberCell(static_cast<double>(number));
      }
      // Too large for an exact number cell, so the digits are kept as text.
      return SheetTextCell(value.Text().Std());
    }
    case B_UINT64_TYPE: {
      const uint64_t number = NumberIn<uint64_t>(bytes);
      if (number <= uint64_t{1} << 53) {
        return NumberCell(static_cast<double>(number));
      }
      return SheetTextCell(value.Text().Std());
    }
    case B_FLOAT_TYPE:
    case B_DOUBLE_TYPE: {
      const double number = value.Type() == B_FLOAT_TYPE ? NumberIn<float>(bytes)
                                                         : NumberIn<double>(bytes);
      // A float is the double its shortest text reads as: 0.1, not 0.100000001.
      if (std::isfinite(number)) return NumberCell(std::strtod(value.Text().String(), nullptr));
      return SheetTextCell(value.Text().Std());
    }
    case B_BOOL_TYPE:
      return {SheetCellKind::kBoolean, NumberIn<uint8_t>(bytes) != 0 ? 1.0 : 0.0, {}};
    case B_RAW_TYPE:
      return SheetTextCell(value.Text().Std());
    case B_XATTR_TYPE:
      if (IsBinaryPlainValue(bytes.data(), bytes.size())) return SheetTextCell(value.Text().Std());
      return TextValueCell(bytes);
    default:
      // Types without a case of their own are read as text, dates and durations included.
      return TextValueCell(bytes);
  }
}

size_t ShownWidth(const SheetCell& cell) {
  switch (cell.kind) {
    case SheetCellKind::kEmpty: return 0;
    case SheetCellKind::kBoolean: return 5;
    case SheetCellKind::kDate: return 10;
    case SheetCellKind::kDateTime: return 19;
    case SheetCellKind::kDuration: return 8;
    case SheetCellKind::kNumber: {
      char digits[32];
      // The shortest form of a double takes at most 24 characters, so the buffer suffices and the
      // error code can be ignored.
      const auto end = std::to_chars(digits, digits + sizeof digits, cell.number).ptr;
      return static_cast<size_t>(end - digits);
    }
    case SheetCellKind::kText: {
      size_t characters = 0, line = 0;
      for (const char c : cell.text) {
        if (c == '\n') {
          line = 0;
        } else if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) {
          characters = std::max(characters, ++line);
        }
      }
      return characters;
    }
  }
  return 0;
}
