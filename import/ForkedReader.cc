#include "import/ForkedReader.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <exception>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "import/OutcomeWire.h"

namespace {

// More than any outcome within the wire's limits.
constexpr size_t kMaxAnswerLength = kMaxWireAttributes * (kMaxWireValueLength + 512) + 8192;

bool WriteAll(int fd, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t count = write(fd, bytes.data() + done, bytes.size() - done);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) return false;
    done += static_cast<size_t>(count);
  }
  return true;
}

[[noreturn]] void ServeChild(const ContentReader& inner, const std::string& path, int fd) {
  // A child whose parent is gone has no one to answer.
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  ReadOutcome outcome;
  try {
    outcome = inner.Read(path);
  } catch (const std::exception& error) {
    outcome = ReadOutcome::Failure(std::string("the reader failed: ") + error.what());
  } catch (...) {
    outcome = ReadOutcome::Failure("the reader failed");
  }
  const bool sent = WriteAll(fd, EncodeOutcome(outcome));
  // No destructors or exit handlers: they belong to the parent's state.
  _exit(sent ? 0 : 1);
}

std::string SignalName(int signal) {
  const char* name = sigabbrev_np(signal);
  return name != nullptr ? std::string("SIG") + name : "signal " + std::to_string(signal);
}

}  // namespace

ForkedReader::ForkedReader(const ContentReader& inner, std::chrono::milliseconds timeLimit)
    : fInner(inner), fTimeLimit(timeLimit) {}

ReadOutcome ForkedReader::Read(const std::string& path) const {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) {
    return ReadOutcome::Failure(std::string("cannot start a reader: ") + std::strerror(errno));
  }
  const pid_t child = fork();
  if (child < 0) {
    const int error = errno;
    close(fds[0]);
    close(fds[1]);
    return ReadOutcome::Failure(std::string("cannot start a reader: ") + std::strerror(error));
  }
  if (child == 0) {
    close(fds[0]);
    ServeChild(fInner, path, fds[1]);
  }
  close(fds[1]);

  // The answer, until the child closes its end (ends), or the time is up.
  std::string answer;
  bool timedOut = false, tooLong = false;
  const auto deadline = std::chrono::steady_clock::now() + fTimeLimit;
  char buffer[16384];
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      timedOut = true;
      break;
    }
    pollfd wait{fds[0], POLLIN, 0};
    const int ready = poll(&wait, 1, static_cast<int>(std::min<long long>(left.count(), 1000)));
    if (ready < 0 && errno != EINTR) break;
    if (ready <= 0) continue;
    const ssize_t count = read(fds[0], buffer, sizeof buffer);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) break;
    answer.append(buffer, static_cast<size_t>(count));
    if (answer.size() > kMaxAnswerLength) {
      tooLong = true;
      break;
    }
  }
  close(fds[0]);
  if (timedOut || tooLong) kill(child, SIGKILL);
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }

  if (timedOut) {
    char limit[32];
    std::snprintf(limit, sizeof limit, "%g", fTimeLimit.count() / 1000.0);
    return ReadOutcome::Failure(std::string("reading took longer than ") + limit +
                                " s and was stopped");
  }
  if (tooLong) return ReadOutcome::Failure("the reader's answer was too long");
  if (WIFSIGNALED(status)) {
    return ReadOutcome::Failure("the reader crashed on this file (" + SignalName(WTERMSIG(status)) +
                                ")");
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    return ReadOutcome::Failure("the reader failed (exit status " +
                                std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1) + ")");
  }
  auto outcome = DecodeOutcome(answer);
  if (!outcome) return ReadOutcome::Failure("the reader's answer was damaged");
  return std::move(*outcome);
}
