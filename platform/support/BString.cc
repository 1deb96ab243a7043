/*
 * Wraps a std::string so that null text is accepted everywhere: it counts as empty when set or
 * compared, and adds nothing when appended. Most methods return the string itself, so calls can be
 * chained.
 */
#include "platform/support/BString.h"

#include <cstring>

#include "platform/support/NumberText.h"

BString::BString(const char* text) : fText(text != nullptr ? text : "") {}

BString::BString(const char* text, int32 maxLength) { SetTo(text, maxLength); }

BString& BString::SetTo(const char* text) {
  fText.assign(text != nullptr ? text : "");
  return *this;
}

BString& BString::SetTo(const char* text, int32 maxLength) {
  // Cleared first, so null text or a length of zero or less leaves the string empty. The text must
  // not point into this string.
  fText.clear();
  return Append(text, maxLength);
}

BString& BString::Append(const char* text) {
  if (text != nullptr) fText.append(text);
  return *this;
}

BString& BString::Append(const char* text, int32 length) {
  // strnlen stops at the limit, so text need not end in a NUL within it. From "abc", length 2 adds
  // "ab" and length 10 adds "abc".
  if (text != nullptr && length > 0) fText.append(text, strnlen(text, static_cast<size_t>(length)));
  return *this;
}

BString& BString::Append(const BString& other) {
  fText.append(other.fText);
  return *this;
}

BString& BString::operator<<(char c) {
  fText.push_back(c);
  return *this;
}

BString& BString::operator<<(int32 value) {
  AppendNumberText(fText, value);
  return *this;
}

BString& BString::operator<<(uint32 value) {
  AppendNumberText(fText, value);
  return *this;
}

BString& BString::operator<<(int64 value) {
  AppendNumberText(fText, value);
  return *this;
}

BString& BString::operator<<(uint64 value) {
  AppendNumberText(fText, value);
  return *this;
}

BString& BString::operator<<(float value) {
  AppendNumberText(fText, value);
  return *this;
}

BString& BString::operator<<(double value) {
  AppendNumberText(fText, value);
  return *this;
}

int BString::Compare(const char* text) const {
  return fText.compare(text != nullptr ? text : "");
}

BString& BString::Truncate(int32 newLength) {
  // Only ever shortens: for 5 bytes, 3 keeps the first three, while 9 or -1 changes nothing.
  if (newLength >= 0 && static_cast<size_t>(newLength) < fText.size()) fText.resize(newLength);
  return *this;
}
