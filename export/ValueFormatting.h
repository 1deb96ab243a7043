// The text of one attribute value, chosen by its type code.
//
// Integers are written in decimal, signed codes as signed and unsigned codes
// as unsigned; 'BOOL' is "true" for any byte but 0; 'FLOT' and 'DBLE' are
// written as the shortest text that reads back to the same float or double;
// 'CSTR' and every code not listed here are text up to the first NUL, at
// most kMaxStringLength bytes; 'MIME' likewise, at most kMaxMimeLength bytes;
// a UTF-8 text that reaches its limit ends before a character the limit
// would split (one that is not UTF-8 is cut at the limit);
// 'RAWT' is "*raw data*" whatever it holds. A plain xattr ('XATR') is text
// as 'CSTR' is, unless it holds binary bytes (IsBinaryPlainValue): then it is
// "0x" and the lowercase hex of as many whole bytes as fit kMaxStringLength,
// as getfattr writes such a value. It is read one byte past the text limit,
// so a NUL at the limit of a longer value still counts as inside it.
//
// Pure functions, thread-safe.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/support/BString.h"
#include "platform/support/SupportDefs.h"

inline constexpr size_t kMaxStringLength = 255;
inline constexpr size_t kMaxMimeLength = 1024;
// No type reads more than this.
inline constexpr size_t kMaxValueReadLength = kMaxMimeLength;

// Whether a plain value is binary: a NUL before its last byte, or a control
// byte other than TAB, LF and CR.
bool IsBinaryPlainValue(const void* bytes, size_t size);

// Appends "0x" and two lowercase hex digits per byte.
void AppendHexBytes(std::string& out, std::string_view bytes);

// How many bytes of a value of this type are read: the width of a number,
// the text limit of a text type, 0 for 'RAWT' (its bytes are never shown).
size_t ValueReadLength(type_code type);

// The text for the first size bytes at bytes (null allowed when size is 0).
// Bytes beyond size, up to the type's read length, count as zero, so a short
// or failed read (size 0) gives the value of a zero-filled buffer; bytes
// beyond the read length are ignored. Numbers are taken in host byte order.
BString FormatAttributeValue(type_code type, const void* bytes, size_t size);
