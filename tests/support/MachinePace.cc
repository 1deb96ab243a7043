/*
 * Runs the pace script through a shell and turns the first line it prints into a whole number.
 */
#include "tests/support/MachinePace.h"

#include <cstdio>
#include <cstdlib>
#include <string>

int MachinePace() {
  const std::string command = std::string("bash '") + TBT_TEST_PACE_SCRIPT + "' 2>/dev/null";
  FILE* measure = popen(command.c_str(), "r");
  if (measure == nullptr) return 1;
  char text[16] = {};
  const bool read = std::fgets(text, sizeof text, measure) != nullptr;
  pclose(measure);
  const long pace = read ? std::strtol(text, nullptr, 10) : 1;
  // Text that is no number parses as 0 and gives 1; 35 gives 20.
  return pace < 1 ? 1 : pace > 20 ? 20 : static_cast<int>(pace);
}
