// The two words the file-manager role answers itself instead of taking them
// for a file's name: "--help" and "--version", each only as the one and only
// argument (a file of that name is still reached as "./--help").
//
// The program tells its texts once, before it makes its application object;
// until it has, both words are names like any other. The texts are not
// copied: they must live until the process ends (string literals do). Not
// thread-safe: set before any other thread starts.
#pragma once

#include <string>
#include <vector>

void SetCommandLineTexts(const char* usage, const char* version);

// The text to print on standard output for these arguments, or null when
// they are a selection.
const char* CommandLineAnswer(const std::vector<std::string>& arguments);
