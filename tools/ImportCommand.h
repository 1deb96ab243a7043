// tbt-attr import: reads what files hold (audio tags, photo data, document
// info, file types) and writes it as typed attributes.
//
//   tbt-attr import [--dry-run] [--overwrite] [-r|--recursive] PATH...
//   tbt-attr import --help (or -h)
//
// Each failure is one line on standard error (path and reason), a dry run
// lists what it would write on standard output (path, name, type, value,
// TAB-separated), and a summary line ends the run. On a terminal a progress
// line shows on standard error once a run takes over a second.
// Exit status: 0 when everything was written, 1 when something failed, 2
// for a usage error.
#pragma once

#include <string_view>
#include <vector>

// Runs the command with the arguments after "import".
int RunImportCommand(const std::vector<std::string_view>& args);
