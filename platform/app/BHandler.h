// BHandler: something that handles messages within a looper.
//
// A handler belongs to at most one looper; MessageReceived runs on that
// looper's thread. The base MessageReceived drops the message.
#pragma once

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

  BLooper* Looper() const { return fLooper; }
  const char* Name() const { return fName.c_str(); }
  void SetName(const char* name) { fName = name != nullptr ? name : ""; }

 private:
  friend class BLooper;
  std::string fName;
  BLooper* fLooper = nullptr;
};
