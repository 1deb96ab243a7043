// How a type code is written for a person: its four characters when all are
// printable ASCII ("LONG"), otherwise "0x" and its eight lowercase hex
// digits ("0x00000001"), so that two codes never share a text.
// Pure function, thread-safe.
#pragma once

#include <string>

#include "platform/support/SupportDefs.h"

std::string TypeCodeText(type_code type);
