#include "import/ForkedReader.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <exception>
#include <new>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include "import/OutcomeWire.h"
#include "platform/support/LittleEndian.h"

namespace {

// More than any outcome within the wire's limits.
constexpr size_t kMaxAnswerLength = kMaxWireAttributes * (kMaxWireValueLength + 512) + 8192;
constexpr size_t kMaxPathLength = 64 * 1024;

using Clock = std::chrono::steady_clock;

std::string LengthPrefixed(const std::string& bytes) {
  std::string out;
  out.reserve(4 + bytes.size());
  little_endian::AppendUint32(&out, static_cast<uint32_t>(bytes.size()));
  return out + bytes;
}

bool SendAll(int fd, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t count = send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) return false;
    done += static_cast<size_t>(count);
  }
  return true;
}

enum class Received { kWhole, kEnded, kTimedOut };

// Exactly length bytes into *out, waiting at most until the deadline (none
// when deadline is Clock::time_point::max()).
Received ReceiveExactly(int fd, size_t length, Clock::time_point deadline, std::string* out) {
  out->assign(length, '\0');
  size_t done = 0;
  while (done < length) {
    int wait = -1;
    if (deadline != Clock::time_point::max()) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
      if (left.count() <= 0) return Received::kTimedOut;
      wait = static_cast<int>(std::min<long long>(left.count(), 1000));
    }
    pollfd ready{fd, POLLIN, 0};
    const int polled = poll(&ready, 1, wait);
    if (polled < 0 && errno != EINTR) return Received::kEnded;
    if (polled <= 0) continue;
    const ssize_t count = recv(fd, out->data() + done, length - done, 0);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) return Received::kEnded;
    done += static_cast<size_t>(count);
  }
  return Received::kWhole;
}

// The reader process: a file's path in, its outcome out, until the socket
// closes (this process's parent is done or gone).
[[noreturn]] void Serve(const ContentReader& inner, int fd, unsigned alarmSeconds,
                        rlim_t memoryLimit) {
  for (;;) {
    std::string header, path;
    if (ReceiveExactly(fd, 4, Clock::time_point::max(), &header) != Received::kWhole) _exit(0);
    const uint32_t length = little_endian::Uint32From(header.data());
    if (length > kMaxPathLength ||
        ReceiveExactly(fd, length, Clock::time_point::max(), &path) != Received::kWhole) {
      _exit(0);
    }
    // Should the parent be gone while a library hangs, the alarm ends it.
    alarm(alarmSeconds);
    ReadOutcome outcome;
    try {
      outcome = inner.Read(path);
    } catch (const std::bad_alloc&) {
      outcome = ReadOutcome::Failure("reading it needs more memory than a reader may use (" +
                                     std::to_string(memoryLimit >> 20) + " MiB)");
    } catch (const std::exception& error) {
      outcome = ReadOutcome::Failure(std::string("the reader failed: ") + error.what());
    } catch (...) {
      outcome = ReadOutcome::Failure("the reader failed");
    }
    alarm(0);
    // No destructors or exit handlers on the way out: they belong to the
    // parent's state.
    if (!SendAll(fd, LengthPrefixed(EncodeOutcome(outcome)))) _exit(1);
  }
}

// The memory a reader process may allocate (its heap and private
// mappings; files mapped to be read do not count): a file that makes a
// library allocate without end fails on its own instead of drawing the
// machine's memory (and the out-of-memory killer) onto the whole run.
// Sanitizer builds reserve far more than they use, so they go without.
void LimitMemory([[maybe_unused]] rlim_t bytes) {
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || \
    __has_feature(memory_sanitizer)
  return;
#endif
#endif
  const rlimit limit{bytes, bytes};
  setrlimit(RLIMIT_DATA, &limit);
#endif
}

// Closes every descriptor above standard error but keep, so that no other
// reader process's socket stays open in this one.
void CloseAllBut(int keep) {
  if (keep > 3) close_range(3, static_cast<unsigned>(keep - 1), 0);
  close_range(static_cast<unsigned>(keep + 1), ~0U, 0);
}

std::string SignalName(int signal) {
  const char* name = sigabbrev_np(signal);
  return name != nullptr ? std::string("SIG") + name : "signal " + std::to_string(signal);
}

std::string DeathReason(int status) {
  if (WIFSIGNALED(status)) {
    return "the reader crashed on this file (" + SignalName(WTERMSIG(status)) + ")";
  }
  return "the reader failed (exit status " +
         std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1) + ")";
}

// Sends a number and, when fd is not -1, the descriptor with it.
bool SendNumber(int socket, int32_t value, int fd = -1) {
  msghdr message{};
  iovec part{&value, sizeof value};
  message.msg_iov = &part;
  message.msg_iovlen = 1;
  alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
  if (fd >= 0) {
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    cmsghdr* header = CMSG_FIRSTHDR(&message);
    header->cmsg_level = SOL_SOCKET;
    header->cmsg_type = SCM_RIGHTS;
    header->cmsg_len = CMSG_LEN(sizeof(int));
    std::memcpy(CMSG_DATA(header), &fd, sizeof fd);
  }
  ssize_t sent;
  while ((sent = sendmsg(socket, &message, MSG_NOSIGNAL)) < 0 && errno == EINTR) {
  }
  return sent == sizeof value;
}

// Receives a number and the descriptor that may come with it (-1 when none).
bool ReceiveNumber(int socket, int32_t* value, int* fd) {
  msghdr message{};
  iovec part{value, sizeof *value};
  message.msg_iov = &part;
  message.msg_iovlen = 1;
  alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
  message.msg_control = control;
  message.msg_controllen = sizeof control;
  ssize_t received;
  while ((received = recvmsg(socket, &message, MSG_CMSG_CLOEXEC)) < 0 && errno == EINTR) {
  }
  if (fd != nullptr) *fd = -1;
  for (cmsghdr* header = CMSG_FIRSTHDR(&message); header != nullptr;
       header = CMSG_NXTHDR(&message, header)) {
    if (header->cmsg_level == SOL_SOCKET && header->cmsg_type == SCM_RIGHTS) {
      int passed;
      std::memcpy(&passed, CMSG_DATA(header), sizeof passed);
      if (fd != nullptr) {
        *fd = passed;
      } else {
        close(passed);
      }
    }
  }
  return received == sizeof *value;
}

constexpr char kSpawn = 'S';
constexpr char kWait = 'W';

// The spawner: one thread, forking reader processes on request. "S" forks
// one and answers its pid with its socket (or -errno); "W" and a pid wait
// for that process and answer its wait status. Ends once its socket
// closes, after waiting for every process it started.
[[noreturn]] void RunSpawner(const ContentReader& inner, int control, unsigned alarmSeconds,
                             rlim_t memoryLimit) {
  for (;;) {
    char request = 0;
    ssize_t count;
    while ((count = recv(control, &request, 1, 0)) < 0 && errno == EINTR) {
    }
    if (count <= 0) break;
    if (request == kWait) {
      int32_t pid = 0;
      if (!ReceiveNumber(control, &pid, nullptr)) break;
      int status = 0;
      pid_t waited;
      while ((waited = waitpid(pid, &status, 0)) < 0 && errno == EINTR) {
      }
      if (!SendNumber(control, waited == pid ? status : -1)) break;
      continue;
    }
    int sockets[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sockets) != 0) {
      if (!SendNumber(control, -errno)) break;
      continue;
    }
    const pid_t pid = fork();
    if (pid == 0) {
      CloseAllBut(sockets[1]);
      LimitMemory(memoryLimit);
      Serve(inner, sockets[1], alarmSeconds, memoryLimit);
    }
    const int error = errno;
    close(sockets[1]);
    const bool sent = pid > 0 ? SendNumber(control, pid, sockets[0]) : SendNumber(control, -error);
    close(sockets[0]);
    if (!sent) break;
  }
  while (wait(nullptr) > 0 || errno == EINTR) {
  }
  _exit(0);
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
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(2 * timeLimit).count();
  fSpawner = fork();
  if (fSpawner == 0) {
    CloseAllBut(sockets[1]);
    RunSpawner(inner, sockets[1], static_cast<unsigned>(std::max<long long>(seconds, 1)),
               MemoryPerReader());
  }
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
        hold.unlock();
        EndWorker(worker, true);
        hold.lock();
        continue;
      }
      if (fLive < fMaxReaders) break;
      fReaderFreed.wait(hold);
    }
    fLive++;
  }
  int32_t pid = 0;
  int socket = -1;
  bool answered;
  {
    std::lock_guard<std::mutex> hold(fSpawnerLock);
    answered = send(fSpawnerSocket, &kSpawn, 1, MSG_NOSIGNAL) == 1 &&
               ReceiveNumber(fSpawnerSocket, &pid, &socket);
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
    if (send(fSpawnerSocket, &kWait, 1, MSG_NOSIGNAL) != 1 ||
        !SendNumber(fSpawnerSocket, worker.pid) || !ReceiveNumber(fSpawnerSocket, &status, nullptr)) {
      status = -1;
    }
  }
  worker = {};
  {
    std::lock_guard<std::mutex> hold(fIdleLock);
    fLive--;
  }
  fReaderFreed.notify_one();
  return status;
}

ReadOutcome ForkedReader::Read(const std::string& path) const {
  if (path.size() > kMaxPathLength) return ReadOutcome::Failure("the path is too long");
  std::string error;
  Worker worker = TakeWorker(&error);
  if (worker.pid < 0) return ReadOutcome::Failure(error);

  const auto deadline = Clock::now() + fTimeLimit;
  std::string header, answer;
  Received received = Received::kEnded;
  if (SendAll(worker.socket, LengthPrefixed(path))) {
    received = ReceiveExactly(worker.socket, 4, deadline, &header);
    if (received == Received::kWhole) {
      const uint32_t length = little_endian::Uint32From(header.data());
      if (length > kMaxAnswerLength) {
        EndWorker(worker, true);
        return ReadOutcome::Failure("the reader's answer was too long");
      }
      received = ReceiveExactly(worker.socket, length, deadline, &answer);
    }
  }
  if (received == Received::kTimedOut) {
    EndWorker(worker, true);
    char limit[32];
    std::snprintf(limit, sizeof limit, "%g", fTimeLimit.count() / 1000.0);
    return ReadOutcome::Failure(std::string("reading took longer than ") + limit +
                                " s and was stopped");
  }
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
