// The program's name for the lines it writes on standard error: the last
// component of the name it was started under ("tabulant"). Thread-safe.
#pragma once

const char* ProgramName();
