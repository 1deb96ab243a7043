#include "platform/app/ProgramName.h"

#include <cerrno>

const char* ProgramName() {
  const char* name = program_invocation_short_name;
  return name != nullptr && name[0] != '\0' ? name : "tabulant";
}
