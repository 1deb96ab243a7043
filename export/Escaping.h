// How cell texts are put into the output file, one function per format.
//
// Separated values: a field that holds the field separator, a double quote,
// a line feed or a carriage return is enclosed in double quotes with each
// inner double quote doubled; so is a field whose last bytes would make the
// separator after it appear early (a separator of several characters that
// overlaps itself, "a-" before "--"). Any other field goes in as it is. An
// empty separator is never found in a field.
// HTML: the characters & < > " become entities, so outside text can never
// become markup.
//
// Pure functions, thread-safe. The Append forms add to out.
#pragma once

#include <string>
#include <string_view>

bool FieldNeedsQuoting(std::string_view field, std::string_view separator);
void AppendSeparatedField(std::string& out, std::string_view field, std::string_view separator);

void AppendHtmlEscaped(std::string& out, std::string_view text);
std::string EscapeHtml(std::string_view text);
