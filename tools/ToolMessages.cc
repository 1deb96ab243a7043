#include "tools/ToolMessages.h"

#include <cstdio>
#include <cstring>

#include "platform/storage/StorageDefs.h"

void Complain(const std::string& subject, const std::string& reason) {
  std::fprintf(stderr, "tbt-attr: %s: %s\n", subject.c_str(), reason.c_str());
}

std::string StatusText(status_t status) {
  if (status < 0 && status > B_ERROR) return std::strerror(-status);
  return "error " + std::to_string(status);
}
