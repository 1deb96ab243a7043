#include "platform/app/BHandler.h"

#include "platform/app/BLooper.h"

BHandler::BHandler(const char* name) : fName(name != nullptr ? name : "") {}

BHandler::~BHandler() {
  BLooper* looper = fLooper.load();
  // A looper is its own handler; its destructor has already let go of it.
  if (looper != nullptr && static_cast<BHandler*>(looper) != this) looper->RemoveHandler(this);
}

void BHandler::MessageReceived(BMessage* /*message*/) {}
