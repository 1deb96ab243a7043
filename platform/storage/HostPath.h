// The one place where the original desktop's paths meet the Linux file system.
//
// A path text that begins with "/boot/home" (exactly, or followed by "/")
// names the user's home folder ($HOME). Every file-system access goes through
// HostPathFor; the texts the system holds and shows stay as given.
// Relative paths stay relative: they are taken from the working directory.
// Thread-safe.
#pragma once

#include <string>

// The host path for a path text; a null text gives "".
std::string HostPathFor(const char* path);
