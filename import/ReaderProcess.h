// The reader process's side of ForkedReader: what a freshly forked process
// does with the one socket it keeps.
//
// ServeFiles reads one file after another with the inner reader: a path in
// (ReaderWire), its outcome out (OutcomeWire), until the socket closes; a
// file that takes alarmSeconds ends the process (SIGALRM), and a file whose
// reading runs out of memory, or throws, fails on its own. Never returns,
// and ends with _exit: the destructors and exit handlers belong to the
// parent. LimitMemory caps what the process may allocate (not in sanitizer
// builds); CloseAllBut closes every descriptor above standard error but one.
// For a process of one thread, right after fork.
#pragma once

#include <sys/resource.h>

#include "import/ContentReader.h"

[[noreturn]] void ServeFiles(const ContentReader& inner, int fd, unsigned alarmSeconds,
                             rlim_t memoryLimit);
void LimitMemory(rlim_t bytes);
void CloseAllBut(int keep);
