#include "bench/PeakMemory.h"

#include <sys/resource.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

namespace {

// The value in KiB of a "Key:   1234 kB" line of /proc/self/status; -1 if absent.
long StatusField(const char* key) {
  std::ifstream status("/proc/self/status");
  std::string line;
  const size_t keyLength = std::strlen(key);
  while (std::getline(status, line)) {
    if (line.compare(0, keyLength, key) == 0 && line.size() > keyLength &&
        line[keyLength] == ':') {
      return std::stol(line.substr(keyLength + 1));
    }
  }
  return -1;
}

}  // namespace

bool ResetPeakResident() {
  // "5" resets the peak resident size to the current one (Linux 4.0 on).
  std::FILE* clearRefs = std::fopen("/proc/self/clear_refs", "w");
  if (clearRefs == nullptr) return false;
  bool written = std::fputs("5", clearRefs) >= 0;
  return std::fclose(clearRefs) == 0 && written;
}

long PeakResidentKiB() {
  long peak = StatusField("VmHWM");
  if (peak >= 0) return peak;
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

long CurrentResidentKiB() { return StatusField("VmRSS"); }
