/*
 * Takes one launch message from a connected socket, moving from receiving to acknowledged and then
 * to confirmed or dropped. Readable makes at most one read per call and keeps partial input for
 * the next, while Expire and Shut deal with a launcher that is late or a receiver that is
 * stopping. The message is decoded before the acknowledgement goes out, so a launcher is never
 * asked to confirm one that could not be read.
 */
#include "platform/app/LaunchConnection.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <string_view>
#include <sys/socket.h>
#include <unistd.h>

#include "platform/app/BMessage.h"
#include "platform/app/ProgramName.h"
#include "platform/support/LittleEndian.h"

namespace {

// Read a message in pieces, so a length that lies costs nothing.
constexpr size_t kReadChunk = 64 * 1024;

}  // namespace

// Takes over fd, which the destructor closes. The receiving deadline counts from here and partial
// reads do not move it.
LaunchConnection::LaunchConnection(int fd, launch_protocol::Clock::duration stateTime)
    : fFd(fd), fStateTime(stateTime), fDeadline(launch_protocol::Clock::now() + stateTime) {}

LaunchConnection::~LaunchConnection() {
  if (fFd >= 0) close(fFd);
}

void LaunchConnection::Enter(State state) {
  fState = state;
  fDeadline = launch_protocol::Clock::now() + fStateTime;
}

void LaunchConnection::Drop(const char* why) {
  if (why != nullptr) {
    std::fprintf(stderr, "%s: dropped a launch message: %s\n", ProgramName(), why);
  }
  fMessage.reset();
  fState = State::kDropped;
}

void LaunchConnection::Readable() {
  if (fState == State::kReceiving) {
    Receive();
  } else if (fState == State::kAcknowledged) {
    ReadConfirmation();
  }
}

void LaunchConnection::Expire() {
  if (fState == State::kAcknowledged) {
    Drop("its launcher did not confirm it");
  } else if (fState == State::kReceiving) {
    Drop(fReceived.empty() ? nullptr : "it was cut short");
  }
}

void LaunchConnection::Shut() {
  if (fState != State::kAcknowledged) return;
  // Bytes the launcher has already sent can still be read after this, and then comes end of file
  // instead of EAGAIN, so a confirmation that arrived in time still counts.
  shutdown(fFd, SHUT_RD);
  ReadConfirmation();
}

void LaunchConnection::Receive() {
  // What is still wanted: the length, then the message it announces.
  size_t wanted = launch_protocol::kLengthSize;
  if (fReceived.size() >= launch_protocol::kLengthSize) wanted += fLength;
  // Never asks for bytes past the frame. Once the length is in, a 100000-byte message is asked for
  // as 65536 bytes and, if those all come, then 34464.
  const size_t piece = std::min(kReadChunk, wanted - fReceived.size());
  const size_t had = fReceived.size();
  fReceived.resize(had + piece);
  const ssize_t got = read(fFd, fReceived.data() + had, piece);
  if (got < 0 && (errno == EAGAIN || errno == EINTR)) {
    // Takes back the growth, because the size of fReceived must equal the bytes received for the
    // next call to continue correctly.
    fReceived.resize(had);
    return;
  }
  fReceived.resize(had + static_cast<size_t>(std::max<ssize_t>(got, 0)));
  if (got <= 0) {
    // The launcher went away; one that never said a word sent no message.
    Drop(fReceived.empty() ? nullptr : "it was cut short");
    return;
  }
  // Holds only on the read that completes the length, so the limit is checked once, before any of
  // the message is read.
  if (had < launch_protocol::kLengthSize && fReceived.size() >= launch_protocol::kLengthSize) {
    fLength = little_endian::Uint32From(fReceived.data());
    if (fLength > BMessage::kMaxFlattenedSize) {
      char why[96];
      std::snprintf(why, sizeof(why), "%u bytes is over the limit of %zu", fLength,
                    BMessage::kMaxFlattenedSize);
      Drop(why);
      return;
    }
  }
  // A length of 0 is complete at once and is acknowledged with no fMessage.
  if (fReceived.size() >= launch_protocol::kLengthSize &&
      fReceived.size() >= launch_protocol::kLengthSize + fLength) {
    Acknowledge();
  }
}

void LaunchConnection::Acknowledge() {
  if (fLength > 0) {
    auto message = std::make_unique<BMessage>();
    const std::string_view bytes(fReceived);
    if (message->Unflatten(bytes.substr(launch_protocol::kLengthSize)) != B_OK) {
      Drop("it is malformed");
      return;
    }
    fMessage = std::move(message);
  }
  fReceived.clear();
  // Five bytes into a socket nobody has written to yet: a non-blocking send
  // fits, or the launcher is gone.
  const std::string ack = launch_protocol::AckFor(static_cast<int32>(getpid()));
  if (send(fFd, ack.data(), ack.size(), MSG_NOSIGNAL | MSG_DONTWAIT) !=
      static_cast<ssize_t>(ack.size())) {
    Drop(nullptr);
    return;
  }
  Enter(State::kAcknowledged);
}

void LaunchConnection::ReadConfirmation() {
  char answer = 0;
  const ssize_t got = read(fFd, &answer, 1);
  // Nothing has arrived yet, so the state stays as it is for a later call; end of file or a wrong
  // byte drops the message below.
  if (got < 0 && (errno == EAGAIN || errno == EINTR)) return;
  if (got == 1 && answer == launch_protocol::kConfirmTag) {
    fState = State::kConfirmed;
  } else {
    Drop("its launcher did not confirm it");
  }
}
