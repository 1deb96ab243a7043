// BLooper: a message queue served by one thread.
//
// Messages are handled one at a time, in the order they were posted (FIFO),
// with the looper locked. PostMessage copies the message and returns at
// once; it may be called from any thread. A target handler must belong to
// this looper, or the post is refused with B_BAD_HANDLER and nothing is
// queued. B_QUIT_REQUESTED calls QuitRequested() and, when it returns true,
// Quit(). Lock/Unlock are recursive and may be taken by any thread to reach
// the looper's state between messages. After Quit the thread ends and
// PostMessage returns B_BAD_PORT_ID.
#pragma once

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/app/BHandler.h"

class BLooper : public BHandler {
 public:
  explicit BLooper(const char* name = nullptr);
  ~BLooper() override;

  // Starts the looper's own thread.
  virtual thread_id Run();
  // Ends the loop after the message being handled. From the looper's own
  // thread it returns at once; from another thread it waits for the thread
  // to end. The looper is not deleted: its owner deletes it.
  virtual void Quit();
  virtual bool QuitRequested();
  virtual void DispatchMessage(BMessage* message, BHandler* target);

  status_t PostMessage(uint32 command);
  status_t PostMessage(BMessage* message);
  status_t PostMessage(uint32 command, BHandler* handler, BHandler* replyTo = nullptr);
  status_t PostMessage(BMessage* message, BHandler* handler, BHandler* replyTo = nullptr);

  bool Lock();
  void Unlock();
  bool IsLocked() const;  // by the calling thread

  void AddHandler(BHandler* handler);
  bool RemoveHandler(BHandler* handler);
  bool HasHandler(const BHandler* handler) const;
  BMessage* CurrentMessage() const { return fCurrent; }
  bool IsRunning() const;
  // True on the looper's own thread.
  bool IsLooperThread() const;

 protected:
  // Runs the loop on the calling thread until Quit (BApplication::Run).
  void Loop();

 private:
  struct Envelope {
    std::unique_ptr<BMessage> message;
    BHandler* target;
  };
  status_t Enqueue(std::unique_ptr<BMessage> message, BHandler* target);

  mutable std::recursive_mutex fLock;
  mutable std::mutex fQueueLock;
  std::condition_variable fQueueChanged;
  std::deque<Envelope> fQueue;
  std::vector<BHandler*> fHandlers;
  std::thread fThread;
  std::thread::id fLoopThread;
  BMessage* fCurrent = nullptr;
  bool fRunning = false;
  bool fQuitting = false;
};
