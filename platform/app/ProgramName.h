// The program's name for the lines it writes on standard error: the name it
// gave (ProgramIdentity.h), else the last component of the name it was
// started under. Thread-safe.
#pragma once

const char* ProgramName();
