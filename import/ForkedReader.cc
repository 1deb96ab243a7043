/*
 * Hands each file to a pooled child process and turns its answer, silence or death into a
 * ReadOutcome. Read borrows a Worker from TakeWorker, sends the path, waits for one frame and
 * passes the Worker on to ReturnWorker or EndWorker. The reader processes are children of the
 * spawner, so starting one and learning its wait status both go through the spawner socket, under
 * fSpawnerLock. fLive counts idle and busy processes alike and changes under fIdleLock; the two
 * locks are not held together.
 */
#include "import/ForkedReader.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include "import/OutcomeWire.h"
#include "import/ReaderProcess.h"
#include "import/ReaderSpawner.h"
#include "import/ReaderWire.h"

namespace {

using reader_wire::Received;

// More than any outcome within the wire's limits.
constexpr size_t kMaxAnswerLength = kMaxWireAttributes * (kMaxWireValueLength + 512) + 8192;

std::string SignalName(int signal) {
  const char* name = sigabbrev_np(signal);
  return name != nullptr ? std::string("SIG") + name : "signal " + std::to_string(signal);
}

// EndWorker's -1 for a status it could not get is neither an exit nor a signal, so it reads as
// "exit status -1".
std::string DeathReason(int status) {
  if (WIFSIGNALED(status)) {
    return "the reader crashed on this file (" + SignalName(WTERMSIG(status)) + ")";
  }
  return "the reader failed (exit status " +
         std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1) + ")";
}

}  // namespace

ForkedReader::ForkedReader(const ContentReader& inner, std::chrono::milliseconds timeLimit,
                           size_t readers)
    : fTimeLimit(timeLimit), fMaxReaders(std::max<size_t>(readers, 1)) {
  int sockets[2];
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sockets) != 0) {
    fSpawnerError = std::string("cannot start the reader processes: ") + std::strerror(errno);
    return;
  }
  // Twice the limit in whole seconds, at least 1: 60 s gives 120, while 400 ms doubles to 800 ms,
  // truncates to 0 and becomes 1.
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(2 * timeLimit).count();
  fSpawner = fork();
  if (fSpawner == 0) {
    CloseAllBut(sockets[1]);
    RunSpawner(inner, sockets[1], static_cast<unsigned>(std::max<long long>(seconds, 1)),
               MemoryPerReader());
  }
  // Saved at once, as close may change errno before a failed fork is reported.
  const int error = errno;
  close(sockets[1]);
  if (fSpawner < 0) {
    fSpawnerError = std::string("cannot start the reader processes: ") + std::strerror(error);
    close(sockets[0]);
    return;
  }
  fSpawnerSocket = sockets[0];
}

ForkedReader::~ForkedReader() {
  // The idle processes go first, while the spawner can still answer EndWorker's wait requests.
  // fIdle is walked without its lock, so no Read may be running.
  for (Worker& worker : fIdle) EndWorker(worker, false);
  if (fSpawner < 0) return;
  close(fSpawnerSocket);
  while (waitpid(fSpawner, nullptr, 0) < 0 && errno == EINTR) {
  }
}

rlim_t ForkedReader::MemoryPerReader() const { return kMemoryBudget / fMaxReaders; }

ForkedReader::Worker ForkedReader::TakeWorker(std::string* error) const {
  if (fSpawner < 0) {
    *error = fSpawnerError;
    return {};
  }
  {
    std::unique_lock<std::mutex> hold(fIdleLock);
    for (;;) {
      if (!fIdle.empty()) {
        Worker worker = fIdle.back();
        fIdle.pop_back();
        // An idle reader process never speaks: anything to read, or a
        // hang-up, means it ended meanwhile (killed from outside), through
        // no file's fault.
        pollfd idle{worker.socket, POLLIN, 0};
        if (poll(&idle, 1, 0) == 0) return worker;
        // EndWorker takes fIdleLock itself, so holding it here would deadlock.
        hold.unlock();
        EndWorker(worker, true);
        hold.lock();
        continue;
      }
      if (fLive < fMaxReaders) break;
      fReaderFreed.wait(hold);
    }
    // Reserves the slot before the lock is released, so that threads starting readers at the same
    // moment cannot pass fMaxReaders.
    fLive++;
  }
  int32_t pid = 0;
  int socket = -1;
  bool answered;
  {
    std::lock_guard<std::mutex> hold(fSpawnerLock);
    answered = RequestReader(fSpawnerSocket, &pid, &socket);
  }
  if (answered && pid > 0 && socket >= 0) return {pid, socket, 0};
  if (socket >= 0) close(socket);
  *error = !answered ? "cannot start a reader: the spawner process is gone"
                     : std::string("cannot start a reader: ") + std::strerror(pid < 0 ? -pid : EAGAIN);
  {
    std::lock_guard<std::mutex> hold(fIdleLock);
    fLive--;
  }
  fReaderFreed.notify_one();
  return {};
}

void ForkedReader::ReturnWorker(Worker worker) const {
  if (worker.filesServed >= kFilesPerProcess) {
    EndWorker(worker, false);
    return;
  }
  {
    std::lock_guard<std::mutex> hold(fIdleLock);
    fIdle.push_back(worker);
  }
  fReaderFreed.notify_one();
}

int ForkedReader::EndWorker(Worker& worker, bool kill) const {
  if (kill) ::kill(worker.pid, SIGKILL);
  // Closing the socket ends an idle reader process.
  close(worker.socket);
  int32_t status = -1;
  {
    std::lock_guard<std::mutex> hold(fSpawnerLock);
    if (!RequestWaitStatus(fSpawnerSocket, worker.pid, &status)) status = -1;
  }
  worker = {};
  {
    std::lock_guard<std::mutex> hold(fIdleLock);
    // The slot is freed after the wait, so a successor does not start while this process still
    // holds its share of the memory budget.
    fLive--;
  }
  fReaderFreed.notify_one();
  return status;
}

ReadOutcome ForkedReader::Read(const std::string& path) const {
  if (path.size() > reader_wire::kMaxPathLength) return ReadOutcome::Failure("the path is too long");
  std::string error;
  Worker worker = TakeWorker(&error);
  if (worker.pid < 0) return ReadOutcome::Failure(error);

  // Starts once a reader is held, so time spent waiting for a free one does not count against the
  // file.
  const auto deadline = reader_wire::Clock::now() + fTimeLimit;
  std::string answer;
  Received received = Received::kEnded;
  if (reader_wire::SendFrame(worker.socket, path)) {
    received = reader_wire::ReceiveFrame(worker.socket, kMaxAnswerLength, deadline, &answer);
  }
  if (received == Received::kTooLong) {
    EndWorker(worker, true);
    return ReadOutcome::Failure("the reader's answer was too long");
  }
  if (received == Received::kTimedOut) {
    EndWorker(worker, true);
    char limit[32];
    std::snprintf(limit, sizeof limit, "%g", fTimeLimit.count() / 1000.0);
    return ReadOutcome::Failure(std::string("reading took longer than ") + limit +
                                " s and was stopped");
  }
  // Not killed, so that the wait status shows how the reader ended by itself; a failed SendFrame
  // arrives here too, through the initial kEnded.
  if (received == Received::kEnded) return ReadOutcome::Failure(DeathReason(EndWorker(worker, false)));

  auto outcome = DecodeOutcome(answer);
  if (!outcome) {
    EndWorker(worker, true);
    return ReadOutcome::Failure("the reader's answer was damaged");
  }
  worker.filesServed++;
  ReturnWorker(worker);
  return std::move(*outcome);
}
