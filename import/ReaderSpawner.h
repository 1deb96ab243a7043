// The spawner of ForkedReader: a process of one thread that forks the
// reader processes (ReaderProcess.h), so that none starts with a lock some
// other thread held at the fork, and waits for them.
//
// Its protocol, on a stream socket, one request at a time: a request byte,
//   kSpawn: forks a reader process; the answer is its pid, with the parent's
//           end of its socket passed along (SCM_RIGHTS), or -errno alone;
//   kWait:  followed by a pid; waits for that reader process and answers its
//           wait status (-1 when it is none of the spawner's).
// Numbers are 4-byte host-order int32: both ends are the same program.
//
// RunSpawner is the spawner's side; it ends once its socket closes, after
// waiting for every process it started, and never returns. RequestReader
// and RequestWaitStatus are the asking side; false when the spawner is gone.
// The asking side is not thread-safe for one socket: callers hold a lock.
#pragma once

#include <cstdint>
#include <sys/resource.h>
#include <sys/types.h>

#include "import/ContentReader.h"

enum class SpawnerRequest : char { kSpawn = 'S', kWait = 'W' };

[[noreturn]] void RunSpawner(const ContentReader& inner, int control, unsigned alarmSeconds,
                             rlim_t memoryLimit);

// *pid is the new reader's pid and *socket its socket, or *pid is -errno.
bool RequestReader(int spawner, int32_t* pid, int* socket);
bool RequestWaitStatus(int spawner, pid_t pid, int32_t* status);
