// BInvoker: a message and a target to send copies of it to.
//
// The invoker owns its message: SetMessage takes the message over (and
// deletes the one it held). Invoke sends a copy to the target; without a
// target of its own it sends to its default target (for a control or a
// list, the window it is attached to). Same thread rules as the view that
// carries it.
#pragma once

#include <memory>

#include "platform/app/BMessage.h"
#include "platform/app/BMessenger.h"

class BHandler;
class BLooper;

class BInvoker {
 public:
  BInvoker();
  explicit BInvoker(BMessage* message);
  virtual ~BInvoker();
  BInvoker(const BInvoker&) = delete;
  BInvoker& operator=(const BInvoker&) = delete;

  // Takes message over; null leaves the invoker without a message.
  virtual status_t SetMessage(BMessage* message);
  BMessage* Message() const { return fMessage.get(); }
  // The message's code, or 0 without a message.
  uint32 Command() const;

  // Sends to handler (in its looper) or, with handler null, to looper.
  // Both null: back to the default target.
  status_t SetTarget(const BHandler* handler, const BLooper* looper = nullptr);
  status_t SetTarget(BMessenger messenger);
  bool HasTarget() const { return fHasTarget; }
  // Where Invoke sends now.
  BMessenger Messenger() const;

  // Sends a copy of message (or of Message() when null) to the target.
  // B_BAD_VALUE when there is nothing to send; the messenger's status
  // otherwise (B_BAD_PORT_ID when the target is gone).
  virtual status_t Invoke(BMessage* message = nullptr);

 protected:
  // Where Invoke sends without a target of its own; the base has none.
  virtual BMessenger DefaultTarget() const;

 private:
  std::unique_ptr<BMessage> fMessage;
  BMessenger fTarget;
  bool fHasTarget = false;
};
