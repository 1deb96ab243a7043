// BString: the text type used throughout the program.
//
// A byte string over std::string. String() is never null (an empty string
// gives ""). Lengths are in bytes. Not thread-safe: one thread at a time.
#pragma once

#include <string>
#include <string_view>

#include "platform/support/SupportDefs.h"

class BString {
 public:
  BString() = default;
  BString(const char* text);  // NOLINT: implicit like the string it wraps
  BString(const char* text, int32 maxLength);
  BString(std::string_view text) : fText(text) {}

  BString& SetTo(const char* text);
  BString& SetTo(const char* text, int32 maxLength);

  BString& Append(const char* text);
  BString& Append(const char* text, int32 length);  // at most length bytes, up to a NUL
  BString& Append(const BString& other);

  BString& operator=(const char* text) { return SetTo(text); }
  BString& operator<<(const char* text) { return Append(text); }
  BString& operator<<(const BString& other) { return Append(other); }
  BString& operator<<(char c);
  BString& operator<<(int32 value);
  BString& operator<<(uint32 value);
  BString& operator<<(int64 value);
  BString& operator<<(uint64 value);
  // Floating point in the shortest text that reads back to the same value.
  BString& operator<<(float value);
  BString& operator<<(double value);

  // <0, 0 or >0 by byte-wise comparison; 0 when equal.
  int Compare(const char* text) const;
  int Compare(const BString& other) const { return fText.compare(other.fText); }
  bool operator==(const BString& other) const { return fText == other.fText; }
  bool operator==(const char* text) const { return Compare(text) == 0; }

  const char* String() const { return fText.c_str(); }
  int32 Length() const { return static_cast<int32>(fText.size()); }
  bool IsEmpty() const { return fText.empty(); }
  BString& Truncate(int32 newLength);

  const std::string& Std() const { return fText; }
  std::string& Std() { return fText; }

 private:
  std::string fText;
};
