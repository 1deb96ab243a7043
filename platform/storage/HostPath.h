// The one place where the original desktop's paths meet the Linux file system.
//
// Every file-system access goes through HostPathFor; the texts the program
// holds and shows stay as given. These prefixes are mapped, each when the text
// is exactly the prefix or continues with "/":
//   the program's documentation folder path (ProgramIdentity.h) names the
//     image's documentation folder, found as that header says;
//   "/boot/home/Desktop" names the user's desktop folder as the desktop
//     names it: XDG_DESKTOP_DIR of $XDG_CONFIG_HOME/user-dirs.dirs (default
//     ~/.config), else "<home>/Desktop";
//   "/boot/home", and "~" as people type it, name the user's home folder:
//     $HOME, or the password database's home folder when $HOME is unset or
//     empty ("~user" is not expanded).
// Every other text is used as it is; relative paths are taken from the
// working directory. A process whose paths are the host's own (a command-line
// tool: its shell already expanded "~", and a folder named "~" is that
// folder) turns the mapping off with UsePathsAsGiven, before it starts other
// threads; every text is then used as it is. Thread-safe (reads the
// environment; do not change it concurrently).
#pragma once

#include <string>

// The host path for a path text; a null text gives "".
std::string HostPathFor(const char* path);

// From now on HostPathFor gives every text as it is, for the whole process.
void UsePathsAsGiven();
