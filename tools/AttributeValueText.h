// The text forms of attribute values as `tbt-attr get` shows them and
// `tbt-attr set` (and `apply`) reads them: integers in decimal in their
// type's range, FLOT and DBLE as the shortest text that reads back, BOOL as
// true/false (1/0 read too), CSTR MIME MIMS as text (a NUL added on
// writing, none allowed inside), RAWT and other types as lowercase hex
// without "0x". Pure functions, thread-safe.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/support/SupportDefs.h"
#include "platform/support/TypeCodeText.h"

// TypeCodeText (the text of a type code) is the support kit's.
// A type code from its four characters; nullopt for any other length.
std::optional<type_code> TypeCodeFrom(std::string_view text);

// The value as text by its type; nullopt when the bytes do not fit the type.
std::optional<std::string> ValueText(type_code type, std::string_view bytes);

// The bytes for text as a value of type; nullopt with *problem set when the
// text does not fit the type or the type cannot be written from text.
std::optional<std::string> ValueBytes(type_code type, std::string_view text, std::string* problem);
