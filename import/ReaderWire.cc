/*
 * Moves length-prefixed frames over a stream socket. SendFrame joins the length and the bytes and
 * sends them in a loop, as one send may take just a part. ReceiveFrame calls ReceiveExactly twice,
 * for the length and for the body, and both share one deadline.
 */
#include "import/ReaderWire.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <poll.h>
#include <sys/socket.h>

#include "platform/support/LittleEndian.h"

namespace reader_wire {
namespace {

std::string LengthPrefixed(const std::string& bytes) {
  std::string out;
  out.reserve(kLengthSize + bytes.size());
  little_endian::AppendUint32(&out, static_cast<uint32_t>(bytes.size()));
  return out + bytes;
}

bool SendAll(int fd, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    // MSG_NOSIGNAL turns a closed peer into an error return; without it SIGPIPE could end the
    // process.
    const ssize_t count = send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) return false;
    done += static_cast<size_t>(count);
  }
  return true;
}

}  // namespace

bool SendFrame(int fd, const std::string& bytes) { return SendAll(fd, LengthPrefixed(bytes)); }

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
      // The cap keeps the wait within poll's int and makes the loop look at the clock again: with
      // 2500 ms left it waits 1000, 1000 and then about 500 ms.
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


Received ReceiveFrame(int fd, size_t maxLength, Clock::time_point deadline, std::string* out) {
  std::string header;
  const Received received = ReceiveExactly(fd, kLengthSize, deadline, &header);
  if (received != Received::kWhole) return received;
  const uint32_t length = little_endian::Uint32From(header.data());
  // Checked before ReceiveExactly allocates length bytes. After kTooLong the next ReceiveFrame
  // would take the unread body's first four bytes for a length.
  if (length > maxLength) return Received::kTooLong;
  return ReceiveExactly(fd, length, deadline, out);
}

}  // namespace reader_wire
