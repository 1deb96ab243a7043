// ReaderWire: how a reader process and its parent talk over their stream
// socket: each way, one frame at a time, a 4-byte little-endian length and
// then that many bytes (a path in, an OutcomeWire outcome out).
//
// SendFrame sends a whole frame (false when the peer is gone).
// ReceiveExactly takes exactly length bytes, waiting at most until the
// deadline (Clock::time_point::max() for no deadline); ReceiveFrame takes a
// frame whose length is at most maxLength (a longer one is kTooLong, its
// bytes left unread). Blocking; thread-safe for distinct sockets.
#pragma once

#include <chrono>
#include <cstddef>
#include <string>

namespace reader_wire {

using Clock = std::chrono::steady_clock;

inline constexpr size_t kLengthSize = 4;
// The longest path a reader process takes.
inline constexpr size_t kMaxPathLength = 64 * 1024;

enum class Received { kWhole, kEnded, kTimedOut, kTooLong };

bool SendFrame(int fd, const std::string& bytes);
Received ReceiveExactly(int fd, size_t length, Clock::time_point deadline, std::string* out);
Received ReceiveFrame(int fd, size_t maxLength, Clock::time_point deadline, std::string* out);

}  // namespace reader_wire
