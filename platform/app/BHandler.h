// BHandler: something that handles messages within a looper.
//
// A handler belongs to at most one looper (a looper is its own handler);
// MessageReceived runs on that looper's thread. The base MessageReceived
// drops the message. Deleting a handler takes it out of its looper;
// messages queued for it are then dropped.
#pragma once

#include <atomic>
#include <string>

#include "platform/app/BMessage.h"

class BLooper;

class BHandler {
 public:
  explicit BHandler(const char* name = nullptr);
  virtual ~BHandler();
  BHandler(const BHandler&) = delete;
  BHandler& operator=(const BHandler&) = delete;

  virtual void MessageReceived(BMessage* message);

  BLooper* Looper() const { return fLooper.load(); }
  const char* Name() const { return fName.c_str(); }
  void SetName(const char* name) { fName = name != nullptr ? name : ""; }

 private:
  friend class BLooper;
  std::string fName;
  std::atomic<BLooper*> fLooper{nullptr};
};
