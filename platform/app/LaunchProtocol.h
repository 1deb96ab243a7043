// What launcher and instance say on the launch socket, and deadline-bound
// socket I/O for both ends.
//
// The launcher connects, sends one frame (a 4-byte little-endian length,
// then that many bytes of a flattened BMessage; length 0 carries no message)
// and waits for the acknowledgement, kAckSize bytes: 'A' and the instance's
// process id (4 bytes, little-endian), which the instance sends once it has
// read a well-formed frame. The launcher answers with one byte, kConfirmTag,
// and has then handed the message over; only on that byte does the instance
// queue the message. So a launcher that gives up before it has the
// acknowledgement (and reports a failure) never has its message handled,
// and one that confirmed has it handled once. Thread-safe.
#pragma once

#include <chrono>
#include <string>

#include "platform/support/SupportDefs.h"

namespace launch_protocol {

using Clock = std::chrono::steady_clock;

inline constexpr size_t kLengthSize = 4;
inline constexpr size_t kAckSize = 5;
inline constexpr char kAckTag = 'A';
inline constexpr char kConfirmTag = 'C';

std::string FrameFor(const std::string& flattened);
std::string AckFor(int32 pid);
// The process id in an acknowledgement; -1 when it is none.
int32 PidFromAck(const std::string& ack);

// Write (to a socket) or read (from a socket or pipe) exactly count bytes
// before the deadline. ReadAll returns the count read (less at end of data
// or on timeout), or -1 on an error; WriteAll returns whether everything
// was written.
bool WriteAll(int fd, const void* data, size_t count, Clock::time_point deadline);
ssize_t ReadAll(int fd, void* data, size_t count, Clock::time_point deadline);

}  // namespace launch_protocol
