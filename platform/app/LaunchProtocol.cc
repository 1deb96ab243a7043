/*
 * Builds and parses the small launch messages and moves bytes under an absolute deadline. WriteAll
 * and ReadAll call WaitReady before each transfer, so partial transfers and interruptions never
 * extend the total time.
 */
#include "platform/app/LaunchProtocol.h"

#include <cerrno>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "platform/support/LittleEndian.h"

namespace launch_protocol {
namespace {

// Waits until fd is ready for events or the deadline passes.
bool WaitReady(int fd, short events, Clock::time_point deadline) {
  for (;;) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    // The remainder is cut to whole milliseconds, so less than 1 ms left counts as expired.
    if (left.count() <= 0) return false;
    pollfd p{fd, events, 0};
    int n = poll(&p, 1, static_cast<int>(left.count()));
    // Hangups and errors also count as ready; the send or read that follows then reports them.
    if (n > 0) return true;
    if (n < 0 && errno != EINTR) return false;
  }
}

}  // namespace

std::string FrameFor(const std::string& flattened) {
  std::string frame;
  frame.reserve(kLengthSize + flattened.size());
  little_endian::AppendUint32(&frame, static_cast<uint32>(flattened.size()));
  frame.append(flattened);
  return frame;
}

std::string AckFor(int32 pid) {
  std::string ack(1, kAckTag);
  little_endian::AppendUint32(&ack, static_cast<uint32>(pid));
  return ack;
}

// For pid 12345 (0x3039) the bytes are 'A', 39, 30, 00, 00 in hex.
int32 PidFromAck(const std::string& ack) {
  if (ack.size() != kAckSize || ack[0] != kAckTag) return -1;
  return static_cast<int32>(little_endian::Uint32From(ack.data() + 1));
}

bool WriteAll(int fd, const void* data, size_t count, Clock::time_point deadline) {
  const char* p = static_cast<const char*>(data);
  while (count > 0) {
    if (!WaitReady(fd, POLLOUT, deadline)) return false;
    // MSG_NOSIGNAL turns a closed peer into an error instead of SIGPIPE; MSG_DONTWAIT keeps a
    // blocking socket from outlasting the deadline.
    ssize_t n = send(fd, p, count, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n < 0) {
      if (errno == EINTR || errno == EAGAIN) continue;
      return false;
    }
    p += n;
    count -= static_cast<size_t>(n);
  }
  return true;
}

ssize_t ReadAll(int fd, void* data, size_t count, Clock::time_point deadline) {
  char* p = static_cast<char*>(data);
  size_t done = 0;
  while (done < count) {
    if (!WaitReady(fd, POLLIN, deadline)) break;
    ssize_t n = read(fd, p + done, count - done);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR || errno == EAGAIN) continue;
      // Bytes already read take precedence over the error, so callers must compare the result with
      // count, not just with -1.
      return done > 0 ? static_cast<ssize_t>(done) : -1;
    }
    done += static_cast<size_t>(n);
  }
  return static_cast<ssize_t>(done);
}

}  // namespace launch_protocol
