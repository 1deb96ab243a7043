// ValueParsing: turns the texts the libraries hand over (EXIF and PDF dates,
// EXIF rationals and GPS positions, tag texts) into the values the imported
// attributes hold. Any input is taken: what does not parse gives nullopt.
// Pure functions, thread-safe.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The longest text an imported attribute holds, in bytes: every attribute of
// a file shares one block on some file systems, so long tag texts are cut
// (at a character's boundary).
inline constexpr size_t kMaxImportedTextLength = 1024;

// A tag's text as an attribute keeps it: up to the first NUL, without
// surrounding white space, cut to kMaxImportedTextLength bytes without
// splitting a UTF-8 sequence. May be empty.
std::string CleanText(std::string_view text);

// "YYYY:MM:DD HH:MM:SS" (EXIF; '-' between the date's parts is taken too),
// with an optional EXIF offset "+HH:MM", as ISO 8601:
// "YYYY-MM-DDTHH:MM:SS" and the offset when given. nullopt for a blank or
// impossible date; an offset that does not parse is left out.
std::optional<std::string> IsoFromExifDate(std::string_view date, std::string_view offset = {});

// A container's time stamp as MediaInfoLib gives it, "2024-05-18 10:11:12
// UTC" (older versions: "UTC 2024-05-18 10:11:12"), as ISO 8601 in UTC:
// "2024-05-18T10:11:12Z". nullopt for any other form, an impossible date, or
// one in 1904 (an MP4 whose muxer left the time at zero).
std::optional<std::string> IsoFromContainerDate(std::string_view date);

// A PDF date "D:YYYYMMDDHHmmSSOHH'mm'" (everything after the year optional,
// "D:" too; the zone "Z", "Z'", "+02'00'", "-07'00", "+02" or none) as ISO
// 8601: "YYYY-MM-DD" when it holds no time, else
// "YYYY-MM-DDTHH:MM:SS" followed by "Z" or "+HH:MM" when it names a zone.
std::optional<std::string> IsoFromPdfDate(std::string_view date);

// An XML date (xsd:dateTime, W3C-DTF: ODF, OOXML and EPUB packages write
// them) as ISO 8601: "YYYY", "YYYY-MM" and "YYYY-MM-DD" as given,
// "YYYY-MM-DDTHH:MM[:SS[.fraction]]" as "YYYY-MM-DDTHH:MM:SS" (the fraction
// dropped) followed by "Z" or "+HH:MM" when it names a zone. nullopt for a
// blank or impossible date.
std::optional<std::string> IsoFromXmlDate(std::string_view date);

// A seconds count since 1970 (UTC) as "YYYY-MM-DDTHH:MM:SSZ"; nullopt
// before the year 1601 or after 9999.
std::optional<std::string> IsoFromUnixTime(long long seconds);

// The ISBN an identifier names, as its digits (an ISBN-10 may end in "X"):
// "urn:isbn:978-0-306-40615-7", "ISBN 0-306-40615-2" or the bare number,
// hyphens and spaces left out; the check digit must be right. nullopt for
// any other identifier.
std::optional<std::string> IsbnFrom(std::string_view identifier);

// A play time in whole seconds as "H:MM:SS" ("0:03:45"), the form a
// spreadsheet reads as a time.
std::string LengthText(long long seconds);

// The year of a date as tags hold it: "2003", "2003-05-17",
// "2003-05-17T10:00:00", "17/05/2003", "05/17/2003", "17.05.2003". nullopt
// when no four-digit year leads or ends the date.
std::optional<int> YearFromDate(std::string_view date);

// "3/12" -> {3, 12}, "3" -> {3, nullopt}, "/12" -> {nullopt, 12}: a track's
// or disc's number and total. A part that is not a positive number is
// nullopt.
struct NumberAndTotal {
  std::optional<int> number, total;
};
NumberAndTotal NumberAndTotalFrom(std::string_view text);

// The values of a field that holds several, each cleaned (CleanText) and
// the empty ones left out, joined with "; " into one text, itself cut as
// CleanText cuts. A value that holds "; " itself is kept as it is.
inline constexpr std::string_view kValueSeparator = "; ";
std::string JoinedValues(const std::vector<std::string>& values);

// A rating as stars, 1 to 5; nullopt for unrated (0) or what does not
// parse. An ID3 popularimeter byte (0 to 255) in fifths as the players
// write them (1, 64, 128, 196, 255 for one to five stars); a rating text
// (Vorbis RATING, MP4 "rate") of 1 to 5 is stars, of 6 to 100 a percentage
// (80 is four stars).
std::optional<int> StarsFromPopularimeter(int rating);
std::optional<int> StarsFromRatingText(std::string_view text);

// Numbers separated by spaces, each "N/D" (a rational, D not 0) or a
// decimal: "51/1 30/1 1234/100" -> {51, 30, 12.34}. nullopt when any part
// does not parse or the text holds none.
std::optional<std::vector<double>> NumbersFrom(std::string_view text);

// A GPS coordinate from its EXIF parts (degrees, minutes, seconds; one to
// three numbers as NumbersFrom reads them) and reference ("N", "S", "E",
// "W"; "S" and "W" make it negative), in decimal degrees. nullopt when it
// does not parse, the reference is not one of those, or the value lies
// beyond maxDegrees (90 for a latitude, 180 for a longitude).
std::optional<double> DegreesFrom(std::string_view parts, std::string_view reference,
                                  double maxDegrees);
