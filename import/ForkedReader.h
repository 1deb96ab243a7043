// ForkedReader: runs another ContentReader in reader processes of its own,
// so that a file that crashes, hangs or exhausts a library costs only that
// file. A reader process serves one file after another over a socket (the
// outcome travels as OutcomeWire); one that dies, answers garbage or
// outlives the time limit on a file (it is then killed) gives that file an
// error, and a fresh process takes the next file. Each process retires
// after kFilesPerProcess files, so whatever a library leaves behind in
// memory does not pile up, and may use at most 4 GiB of address space, so
// a file that makes a library allocate without end fails on its own.
//
// The inner reader is used only inside the reader processes (each has its
// own copy, forked with whatever the inner reader set up before, such as a
// loaded database), so it needs no thread-safety; it must outlive this
// object. Read is thread-safe: each calling thread uses a reader process of
// its own at a time. The caller's other threads should not hold locks the
// inner reader needs while a process is forked (the libraries' own are
// untouched outside the reader processes). A reader process also ends
// itself when a file takes twice the time limit, or when this process is
// gone. The destructor ends the idle reader processes and waits for them.
#pragma once

#include <chrono>
#include <mutex>
#include <string>
#include <sys/types.h>
#include <vector>

#include "import/ContentReader.h"

class ForkedReader : public ContentReader {
 public:
  static constexpr int kFilesPerProcess = 256;

  explicit ForkedReader(const ContentReader& inner,
                        std::chrono::milliseconds timeLimit = std::chrono::seconds(60));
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

  // An idle reader process, or a new one; pid -1 with *error set when none
  // can be started.
  Worker TakeWorker(std::string* error) const;
  void ReturnWorker(Worker worker) const;
  // Kills the process (when still running), waits for it and closes its
  // socket; returns its wait status.
  static int EndWorker(Worker& worker, bool kill);

  const ContentReader& fInner;
  std::chrono::milliseconds fTimeLimit;
  mutable std::mutex fLock;
  mutable std::vector<Worker> fIdle;
};
