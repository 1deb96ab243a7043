// The lines tbt-attr writes for a person: every name, value, path and reason
// it prints on one line goes through TerminalText, so that no byte of a file
// or an attribute can break a line or reach the terminal as a control.
//
// TerminalText: valid UTF-8 as it is, except that a backslash becomes \\,
// TAB, LF and CR \t, \n and \r, ESC \e, every other control character (C0,
// DEL, and the C1 controls U+0080 to U+009F) \xNN or \u00NN, and each byte
// that is not part of valid UTF-8 \xNN.
// ReasonText: the system's text for an errno value or an error status, in
// the tool's own words ("folder" where the system says "directory").
// CountText: "1 file", "2 files".
// PrintProblem: "tbt-attr: SUBJECT: REASON" on standard error, both parts as
// terminal text, the reason in the tool's words.
//
// Pure functions, thread-safe, except PrintProblem, which writes standard
// error (one line per call).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/support/SupportDefs.h"

std::string TerminalText(std::string_view bytes);

std::string ReasonText(int error);
std::string StatusReason(status_t status);

std::string CountText(size_t count, std::string_view one, std::string_view many);

void PrintProblem(std::string_view subject, std::string_view reason);

// The tool's exit statuses besides 0: a command that failed, and one that
// was not given as its usage says.
inline constexpr int kExitFailure = 1;
inline constexpr int kExitUsage = 2;

// A command given against its usage: "tbt-attr[ COMMAND]: PROBLEM" (the
// problem as terminal text) and the usage on standard error; returns
// kExitUsage. command is empty for the tool itself.
int PrintUsageError(std::string_view command, std::string_view problem, std::string_view usage);

// Flushes standard output; false when anything written to it was lost (a
// full disk, a closed pipe), with a problem line naming the reason the first
// time it is found. Not thread-safe.
bool StandardOutputWritten();
