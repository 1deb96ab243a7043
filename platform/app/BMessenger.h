// BMessenger: a handle for sending messages to a handler's looper.
//
// The constructor targets handler in its looper (a looper as the handler
// means the looper itself), or looper when handler is null; *result is
// B_BAD_HANDLER for a handler in no looper, B_MISMATCHED_VALUES when handler
// is not in looper, B_BAD_VALUE when both are null, and the messenger is
// then invalid. SendMessage copies the message into the target's queue. A
// messenger stays safe to use after its target is gone: sending then fails
// with B_BAD_PORT_ID. Thread-safe.
#pragma once

#include "platform/app/BMessage.h"

class BHandler;
class BLooper;

class BMessenger {
 public:
  BMessenger() = default;
  BMessenger(const BHandler* handler, const BLooper* looper = nullptr, status_t* result = nullptr);

  bool IsValid() const;
  status_t SendMessage(uint32 command) const;
  status_t SendMessage(BMessage* message) const;

 private:
  uint64 fLooperId = 0;
  const BHandler* fHandler = nullptr;
};
