/*
 * Resolves a handler and looper pair once, at construction, into a looper id and an optional
 * handler pointer. Sending looks the id up in the registry and posts from inside that lookup, so
 * no looper pointer is kept between calls.
 */
#include "platform/app/BMessenger.h"

#include "platform/app/BLooper.h"
#include "platform/app/LooperRegistry.h"

BMessenger::BMessenger(const BHandler* handler, const BLooper* looper, status_t* result) {
  status_t status = B_OK;
  const BLooper* target = looper;
  if (handler != nullptr) {
    const BLooper* owner = handler->Looper();
    if (owner == nullptr) {
      status = B_BAD_HANDLER;
    } else if (looper != nullptr && looper != owner) {
      status = B_MISMATCHED_VALUES;
    } else {
      target = owner;
      // A looper as the handler means the looper itself.
      if (static_cast<const BHandler*>(owner) != handler) fHandler = handler;
    }
  } else if (looper == nullptr) {
    status = B_BAD_VALUE;
  }
  // After any failure the id stays 0, which IsValid and SendMessage take as no target; fHandler is
  // set only on a path that ends here with B_OK.
  if (status == B_OK) fLooperId = target->fId;
  if (result != nullptr) *result = status;
}

bool BMessenger::IsValid() const {
  return fLooperId != 0 && looper_registry::IsLive(fLooperId);
}

status_t BMessenger::SendMessage(uint32 command) const {
  BMessage message(command);
  return SendMessage(&message);
}

status_t BMessenger::SendMessage(BMessage* message) const {
  if (message == nullptr) return B_BAD_VALUE;
  if (fLooperId == 0) return B_BAD_PORT_ID;
  BHandler* handler = const_cast<BHandler*>(fHandler);
  return looper_registry::WithLooper(fLooperId, [&](BLooper* looper) {
    return looper->PostMessage(message, handler);
  });
}
