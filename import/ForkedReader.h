// ForkedReader: runs another ContentReader in reader processes of its own,
// so that a file that crashes, hangs or exhausts a library costs only that
// file. A reader process serves one file after another over a socket (the
// outcome travels as OutcomeWire); one that dies, answers garbage or
// outlives the time limit on a file (it is then killed) gives that file an
// error, and a fresh process takes the next file. Each process retires
// after kFilesPerProcess files, so whatever a library leaves behind in
// memory does not pile up. At most readers processes run at once, and they
// share one memory budget, kMemoryBudget: each may allocate its share, so a
// file that makes a library allocate without end fails on its own, with a
// reason that says so, and the whole run stays within the budget.
//
// The reader processes are forked by a spawner process, which the
// constructor forks: it runs one thread only, so no reader process starts
// with a lock that some other thread held at the fork (the calling process
// may run many threads by then). Make the object while the process runs one
// thread, after the inner reader is set up: every reader process starts
// with the inner reader as it was then (a loaded database included).
//
// The inner reader is used only inside the reader processes, so it needs no
// thread-safety; it must outlive this object. Read is thread-safe: each
// calling thread uses a reader process of its own at a time. A reader
// process also ends itself when a file takes twice the time limit, and
// every process ends when this process is gone. The destructor ends them
// and waits for the spawner.
//
// This file is the calling process's role: the pool of reader processes and
// the time limit. The other two roles are ReaderProcess.h and
// ReaderSpawner.h; ReaderWire.h is how a reader process is spoken to.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <sys/resource.h>
#include <sys/types.h>
#include <vector>

#include "import/ContentReader.h"

class ForkedReader : public ContentReader {
 public:
  static constexpr int kFilesPerProcess = 256;
  // What all reader processes of one object may allocate together.
  static constexpr rlim_t kMemoryBudget = rlim_t(1) << 30;

  explicit ForkedReader(const ContentReader& inner,
                        std::chrono::milliseconds timeLimit = std::chrono::seconds(60),
                        size_t readers = 4);
  ~ForkedReader() override;
  ForkedReader(const ForkedReader&) = delete;
  ForkedReader& operator=(const ForkedReader&) = delete;

  ReadOutcome Read(const std::string& path) const override;

 private:
  struct Worker {
    pid_t pid = -1;
    int socket = -1;
    int filesServed = 0;
  };

  rlim_t MemoryPerReader() const;
  // An idle reader process, or a new one once fewer than fMaxReaders run;
  // pid -1 with *error set when none can be started.
  Worker TakeWorker(std::string* error) const;
  void ReturnWorker(Worker worker) const;
  // Kills the process (when asked), closes its socket and waits for it to
  // end; returns its wait status.
  int EndWorker(Worker& worker, bool kill) const;

  std::chrono::milliseconds fTimeLimit;
  size_t fMaxReaders;
  pid_t fSpawner = -1;
  int fSpawnerSocket = -1;
  std::string fSpawnerError;
  mutable std::mutex fSpawnerLock;  // one request to the spawner at a time
  mutable std::mutex fIdleLock;  // guards fIdle and fLive
  mutable std::condition_variable fReaderFreed;
  mutable std::vector<Worker> fIdle;
  mutable size_t fLive = 0;  // reader processes started and not yet ended
};
