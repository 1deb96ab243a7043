// The lines tbt-attr's subcommands write to standard error: a subject and
// what went wrong with it, and the text of a storage status. Thread-safe as
// stdio is.
#pragma once

#include <string>

#include "platform/support/SupportDefs.h"

// "tbt-attr: SUBJECT: REASON" and a line feed on standard error.
void Complain(const std::string& subject, const std::string& reason);
// The same with the subject (a path, a name) shown on one line (OneLineText.h).
void ComplainOnOneLine(const std::string& subject, const std::string& reason);

// The system's words for a negative errno status, else "error N".
std::string StatusText(status_t status);
