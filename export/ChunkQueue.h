// ChunkQueue: texts handed from one thread to another in order, at most a
// few held at once, so that the producer waits rather than memory growing.
//
// Push waits while the queue is full and returns false once it is closed
// (the consumer gave up, or the end was told); Pop waits for the next text
// and returns false when the queue is ended and empty. End tells that no
// more will come; Close also drops what is held and stops every Push.
// Thread-safe: one producer and one consumer.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <string>

class ChunkQueue {
 public:
  explicit ChunkQueue(size_t most) : fMost(most) {}

  bool Push(std::string text) {
    std::unique_lock<std::mutex> held(fLock);
    fChanged.wait(held, [&] { return fChunks.size() < fMost || fEnded; });
    if (fEnded) return false;
    fChunks.push_back(std::move(text));
    fChanged.notify_all();
    return true;
  }

  bool Pop(std::string* text) {
    std::unique_lock<std::mutex> held(fLock);
    fChanged.wait(held, [&] { return !fChunks.empty() || fEnded; });
    if (fChunks.empty()) return false;
    *text = std::move(fChunks.front());
    fChunks.pop_front();
    fChanged.notify_all();
    return true;
  }

  void End() {
    std::lock_guard<std::mutex> held(fLock);
    fEnded = true;
    fChanged.notify_all();
  }

  void Close() {
    std::lock_guard<std::mutex> held(fLock);
    fEnded = true;
    fChunks.clear();
    fChanged.notify_all();
  }

 private:
  const size_t fMost;
  std::mutex fLock;
  std::condition_variable fChanged;
  std::deque<std::string> fChunks;
  bool fEnded = false;
};
