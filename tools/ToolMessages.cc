/*
 * Writes tbt-attr's failure lines to standard error and puts a storage status into words.
 */
#include "tools/ToolMessages.h"

#include <cstdio>
#include <cstring>

#include "platform/storage/StorageDefs.h"
#include "tools/OneLineText.h"

void Complain(const std::string& subject, const std::string& reason) {
  std::fprintf(stderr, "tbt-attr: %s: %s\n", subject.c_str(), reason.c_str());
}

void ComplainOnOneLine(const std::string& subject, const std::string& reason) {
  Complain(OneLineText(subject), reason);
}

std::string StatusText(status_t status) {
  // Statuses between B_ERROR and zero are negated errno values, so strerror takes -status.
  if (status < 0 && status > B_ERROR) return std::strerror(-status);
  return "error " + std::to_string(status);
}
