/*
 * Keeps one process-wide identity, which the setter replaces whole.
 */
#include "platform/support/ProgramIdentity.h"

#include <utility>

namespace {

ProgramIdentity& Stored() {
  // Never deleted, so references to it stay valid through static destruction.
  static ProgramIdentity* identity = new ProgramIdentity;
  return *identity;
}

}  // namespace

void SetProgramIdentity(ProgramIdentity identity) { Stored() = std::move(identity); }

const ProgramIdentity& TheProgramIdentity() { return Stored(); }
