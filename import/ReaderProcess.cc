#include "import/ReaderProcess.h"

#include <exception>
#include <new>
#include <string>
#include <unistd.h>

#include "import/OutcomeWire.h"
#include "import/ReaderWire.h"

// The reader process: a file's path in, its outcome out, until the socket
// closes (this process's parent is done or gone).
[[noreturn]] void ServeFiles(const ContentReader& inner, int fd, unsigned alarmSeconds,
                        rlim_t memoryLimit) {
  for (;;) {
    std::string path;
    if (reader_wire::ReceiveFrame(fd, reader_wire::kMaxPathLength,
                                  reader_wire::Clock::time_point::max(),
                                  &path) != reader_wire::Received::kWhole) {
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
    if (!reader_wire::SendFrame(fd, EncodeOutcome(outcome))) _exit(1);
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

