// Reaps a child process in the background, so that one which ends while its
// parent still runs leaves no zombie. The parent does not wait for it.
// Thread-safe.
#pragma once

#include <sys/types.h>

void ReapInBackground(pid_t child);
