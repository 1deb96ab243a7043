/*
 * Holds a message and a target, and works out the destination anew at each Invoke: the target that
 * was set, else what the virtual DefaultTarget() gives.
 */
#include "platform/interface/BInvoker.h"

BInvoker::BInvoker() = default;

BInvoker::BInvoker(BMessage* message) : fMessage(message) {}

BInvoker::~BInvoker() = default;

status_t BInvoker::SetMessage(BMessage* message) {
  fMessage.reset(message);
  return B_OK;
}

uint32 BInvoker::Command() const { return fMessage != nullptr ? fMessage->what : 0; }

status_t BInvoker::SetTarget(const BHandler* handler, const BLooper* looper) {
  if (handler == nullptr && looper == nullptr) {
    fTarget = BMessenger();
    fHasTarget = false;
    return B_OK;
  }
  status_t result = B_OK;
  fTarget = BMessenger(handler, looper, &result);
  // Set even when result is an error, so Invoke won't fall back on the default target.
  fHasTarget = true;
  return result;
}

status_t BInvoker::SetTarget(BMessenger messenger) {
  fTarget = messenger;
  fHasTarget = true;
  return B_OK;
}

BMessenger BInvoker::Messenger() const { return fHasTarget ? fTarget : DefaultTarget(); }

status_t BInvoker::Invoke(BMessage* message) {
  const BMessage* source = message != nullptr ? message : fMessage.get();
  if (source == nullptr) return B_BAD_VALUE;
  // Sending a copy leaves the held message unchanged for the next Invoke.
  BMessage copy(*source);
  return Messenger().SendMessage(&copy);
}

BMessenger BInvoker::DefaultTarget() const { return BMessenger(); }
