// LaunchConnection: one launcher's connection to the launch server, as the
// states it goes through (LaunchProtocol.h says what is said):
//   kReceiving     the frame's length, then the message, comes in;
//   kAcknowledged  a well-formed frame was acknowledged with this process's
//                  id; the launcher's confirmation is awaited;
//   kConfirmed     the launcher confirmed: TakeMessage hands the message on;
//   kDropped       anything else: the connection is finished with, and a
//                  message it carried is never handed on.
// Each state has its deadline; a connection that passes it is dropped. A
// message dropped after it had begun is told on standard error, one line.
// Owns its socket (non-blocking) and closes it. Not thread-safe: the
// server's thread only.
#pragma once

#include <memory>
#include <string>

#include "platform/app/LaunchProtocol.h"
#include "platform/support/SupportDefs.h"

class BMessage;

class LaunchConnection {
 public:
  enum class State { kReceiving, kAcknowledged, kConfirmed, kDropped };

  // Takes fd; the first state lasts until now + stateTime, and so does each
  // later one from its start.
  LaunchConnection(int fd, launch_protocol::Clock::duration stateTime);
  ~LaunchConnection();
  LaunchConnection(const LaunchConnection&) = delete;
  LaunchConnection& operator=(const LaunchConnection&) = delete;

  int Fd() const { return fFd; }
  State Current() const { return fState; }
  bool Finished() const { return fState == State::kConfirmed || fState == State::kDropped; }
  launch_protocol::Clock::time_point Deadline() const { return fDeadline; }

  // The socket has something (or was closed): reads it and moves on.
  void Readable();
  // The deadline has passed without the socket becoming readable.
  void Expire();
  // The server stops: an acknowledged connection takes a confirmation
  // already sent, and the launcher finds the connection shut for any later.
  void Shut();
  // When confirmed: the message (null for an empty frame), once.
  std::unique_ptr<BMessage> TakeMessage() { return std::move(fMessage); }

 private:
  void Receive();
  void Acknowledge();
  void ReadConfirmation();
  void Drop(const char* why);
  void Enter(State state);

  int fFd;
  launch_protocol::Clock::duration fStateTime;
  State fState = State::kReceiving;
  launch_protocol::Clock::time_point fDeadline;
  std::string fReceived;  // the length bytes, then the message
  uint32 fLength = 0;
  std::unique_ptr<BMessage> fMessage;
};
