// OneLineText: any bytes as text that stays on one terminal line and shows
// what it holds: "\" as "\\", TAB, LF and CR as \t \n \r, every other
// control byte, DEL and each byte that is not part of valid UTF-8 as \xHH;
// valid UTF-8 as it is. Pure, thread-safe.
#pragma once

#include <string>
#include <string_view>

std::string OneLineText(std::string_view bytes);
