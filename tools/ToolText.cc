/*
 * Turns names, values, paths and errors into text a terminal can show, and writes the problem
 * lines built from it. PrintProblem and PrintUsageError pass the problem text through TerminalText
 * and write the result with a single fputs, so a line feed inside a path comes out as \n and
 * starts no new line. StandardOutputWritten reports lost output through the same PrintProblem.
 */
#include "tools/ToolText.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "export/Utf8Text.h"
#include "platform/support/HexText.h"

namespace {

void AppendEscape(std::string& out, const char* prefix, unsigned value, int digits) {
  out.append(prefix);
  AppendHexDigits(out, value, digits);
}

// The text with "directory" said as "folder", in the same case.
std::string InToolWords(std::string text) {
  static const struct {
    const char* system;
    const char* tool;
  } kWords[] = {{"directory", "folder"}, {"Directory", "Folder"}};
  for (const auto& word : kWords) {
    // The search resumes at the replacement, which contains neither system word, so the loop ends;
    // "Is a directory" becomes "Is a folder".
    for (size_t at = text.find(word.system); at != std::string::npos;
         at = text.find(word.system, at)) {
      text.replace(at, std::strlen(word.system), word.tool);
    }
  }
  return text;
}

}  // namespace

std::string TerminalText(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (size_t i = 0; i < bytes.size();) {
    const unsigned char c = static_cast<unsigned char>(bytes[i]);
    const size_t length = Utf8SequenceLength(bytes, i);
    // Length 0 marks a byte that starts no valid sequence; it is escaped alone and decoding
    // resumes at the next byte.
    if (length == 0) {
      AppendEscape(out, "\\x", c, 2);
      i++;
      continue;
    }
    if (length == 2 && c == 0xC2 && static_cast<unsigned char>(bytes[i + 1]) < 0xA0) {
      AppendEscape(out, "\\u00", static_cast<unsigned char>(bytes[i + 1]), 2);  // C1 control
    } else if (length > 1) {
      out.append(bytes.substr(i, length));
    } else if (c == '\\') {
      // Doubled so that a backslash followed by n in the input differs from an escaped line feed.
      out.append("\\\\");
    } else if (c == '\t') {
      out.append("\\t");
    } else if (c == '\n') {
      out.append("\\n");
    } else if (c == '\r') {
      out.append("\\r");
    } else if (c == 0x1B) {
      out.append("\\e");
    } else if (c < 0x20 || c == 0x7F) {
      AppendEscape(out, "\\x", c, 2);
    } else {
      out.push_back(static_cast<char>(c));
    }
    i += length;
  }
  return out;
}

std::string ReasonText(int error) { return InToolWords(std::strerror(error)); }

std::string StatusReason(status_t status) {
  if (status < 0 && status > B_ERROR) return ReasonText(-status);
  switch (status) {
    case B_NO_INIT:
      return "Not initialised";
    case B_BAD_TYPE:
      return "Bad type";
    case B_BAD_DATA:
      return "Bad data";
    default:
      return "Unknown error " + std::to_string(status);
  }
}

std::string CountText(size_t count, std::string_view one, std::string_view many) {
  return std::to_string(count) + " " + std::string(count == 1 ? one : many);
}

void PrintProblem(std::string_view subject, std::string_view reason) {
  const std::string line = "tbt-attr: " + TerminalText(subject) + ": " +
                           TerminalText(InToolWords(std::string(reason))) + "\n";
  std::fputs(line.c_str(), stderr);
}

int PrintUsageError(std::string_view command, std::string_view problem, std::string_view usage) {
  std::string text = "tbt-attr";
  if (!command.empty()) text.append(" ").append(command);
  text += ": " + TerminalText(problem) + "\n";
  text.append(usage);
  std::fputs(text.c_str(), stderr);
  return kExitUsage;
}

bool StandardOutputWritten() {
  static bool reported = false;
  errno = 0;
  const bool flushed = std::fflush(stdout) == 0;
  // The stream's error flag stays set after an earlier failed write, so a successful flush alone
  // is not enough; errno may then still be 0, and EIO stands in for the reason.
  if (flushed && !std::ferror(stdout)) return true;
  if (!reported) {
    PrintProblem("standard output", "could not be written: " + ReasonText(errno != 0 ? errno : EIO));
    reported = true;
  }
  return false;
}
