// Reaps a child process in the background, so that one which ends while its
// parent still runs leaves no zombie. The parent does not wait for it;
// ended, when given, is called on the reaping thread with the child's wait
// status once it has ended. Thread-safe.
#pragma once

#include <sys/types.h>

#include <functional>

void ReapInBackground(pid_t child, std::function<void(int status)> ended = nullptr);
