// `tbt-attr export [options] PATH...`: the window's export from the command
// line, streamed (see export/ExportStream.h). The options and exit status
// are in kExportUsage.
#pragma once

// The usage text of the subcommand, as `tbt-attr export --help` prints it.
extern const char kExportUsage[];

// Runs the subcommand on the arguments after "export"; returns the exit
// status.
int RunExportCommand(int argc, char** argv);
