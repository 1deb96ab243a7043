/*
 * Keeps the two texts as bare pointers and compares a lone argument with the two words; null means
 * there is nothing to answer.
 */
#include "platform/tracker/CommandLineTexts.h"

namespace {

const char* gUsage = nullptr;
const char* gVersion = nullptr;

}  // namespace

void SetCommandLineTexts(const char* usage, const char* version) {
  gUsage = usage;
  gVersion = version;
}

const char* CommandLineAnswer(const std::vector<std::string>& arguments) {
  if (arguments.size() != 1) return nullptr;
  if (arguments[0] == "--help") return gUsage;
  if (arguments[0] == "--version") return gVersion;
  return nullptr;
}
