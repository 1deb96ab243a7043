// BMessenger: a handle for sending messages to a handler's looper.
//
// A messenger stays safe to use after its target is gone: sending then
// fails with B_BAD_PORT_ID. Thread-safe.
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
