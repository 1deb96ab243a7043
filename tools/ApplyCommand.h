// The apply subcommand: writes an edited table (as export writes it) back
// into the files' attributes, after showing the plan and keeping an undo
// journal; `apply --undo JOURNAL` puts the journal's values back. argv
// holds the arguments after "apply". Returns the exit status. Not
// thread-safe.
#pragma once

extern const char kApplyUsage[];

int RunApplyCommand(int argc, char** argv);
