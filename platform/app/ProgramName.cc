/*
 * Looks the name up afresh on each call: a non-empty given name wins, then glibc's short
 * invocation name.
 */
#include "platform/app/ProgramName.h"

#include <cerrno>

#include "platform/support/ProgramIdentity.h"

const char* ProgramName() {
  const std::string& given = TheProgramIdentity().name;
  if (!given.empty()) return given.c_str();
  const char* name = program_invocation_short_name;
  return name != nullptr && name[0] != '\0' ? name : "program";
}
