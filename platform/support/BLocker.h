// BLocker: a recursive lock; BAutolock holds one for a scope.
#pragma once

#include <mutex>

class BLocker {
 public:
  bool Lock() {
    fMutex.lock();
    return true;
  }
  void Unlock() { fMutex.unlock(); }

 private:
  std::recursive_mutex fMutex;
};

class BAutolock {
 public:
  explicit BAutolock(BLocker& locker) : fLocker(locker) { fLocker.Lock(); }
  ~BAutolock() { fLocker.Unlock(); }
  BAutolock(const BAutolock&) = delete;
  BAutolock& operator=(const BAutolock&) = delete;

 private:
  BLocker& fLocker;
};
