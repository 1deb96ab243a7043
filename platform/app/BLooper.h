// BLooper: a message queue served by one thread.
//
// Messages are handled one at a time, in the order they were posted (FIFO),
// with the looper locked. PostMessage copies the message and returns at
// once; it may be called from any thread, also before Run (the messages wait
// in the queue). A target handler must belong to this looper, or the post is
// refused with B_BAD_HANDLER and nothing is queued; no target means the
// looper itself. B_QUIT_REQUESTED calls QuitRequested() and, when it returns
// true, Quit(). Lock/Unlock are recursive and may be taken by any thread to
// reach the looper's state between messages.
//
// Life and deletion (as in the original API, "Quit() deletes the looper"):
// a looper whose loop was started with Run() is owned by its loop once Run()
// returns. Quit() ends the loop after the message being handled, and the
// looper's own thread then deletes the looper (the destructor runs on that
// thread, after the loop). Quit() from the looper's thread returns at once;
// from another thread it waits until the looper is deleted (a lock the
// caller holds on the looper is given up). Quit() on a looper that was never
// run deletes it at once. So a looper that is Run() must be made with new,
// and nobody touches it after Quit(). Do not delete a running looper
// directly. From the moment the loop ends, PostMessage returns
// B_BAD_PORT_ID; messages still queued are dropped. BMessenger reaches a
// looper through a process-wide registry, so it fails safely once the
// looper is gone. BApplication (whose loop runs on the calling thread of its
// Run) is the exception: see BApplication.h.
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

  // Starts the looper's own thread; returns a positive thread number, or
  // B_ERROR when the loop runs already or has ended.
  virtual thread_id Run();
  // Ends the loop; see "Life and deletion" above.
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

  // A handler that belongs to another looper is left where it is.
  void AddHandler(BHandler* handler);
  bool RemoveHandler(BHandler* handler);
  bool HasHandler(const BHandler* handler) const;
  BMessage* CurrentMessage() const { return fCurrent; }
  bool IsRunning() const;
  // True on the looper's own thread.
  bool IsLooperThread() const;

 protected:
  // Runs the loop on the calling thread until Quit (BApplication::Run).
  // Returns without deleting the looper.
  void Loop();
  // Ends the loop from any thread without deleting or waiting: from the
  // loop's own thread after the current message, from another after the
  // messages queued before the call (BApplication::Quit).
  void EndLoop();
  // Tells every other running looper to end, without QuitRequested, and
  // waits until each is deleted (BApplication::Run).
  void EndOtherLoopers();
  // Takes the messages left in the queue once the loop has ended.
  std::vector<std::unique_ptr<BMessage>> TakeQueuedMessages();
  // Whether a B_QUIT_REQUESTED for the looper itself waits in the queue;
  // with fromOtherThreads, only one that another thread than the loop's
  // posted counts.
  bool QuitRequestQueued(bool fromOtherThreads) const;

 private:
  friend class BMessenger;

  struct Envelope {
    std::unique_ptr<BMessage> message;
    BHandler* target;
    bool endLoop;
    bool fromLoopThread;
  };
  // What a waiting thread needs to know about a loop that may outlive the
  // looper object: whether the thread has finished with it.
  struct LoopState {
    std::mutex lock;
    std::condition_variable changed;
    bool deleteOnEnd = true;
    bool finished = false;
  };

  status_t Enqueue(std::unique_ptr<BMessage> message, BHandler* target);
  // Queues a request to end the loop after the messages before it; returns
  // the state to wait on for a looper started with Run(), else null.
  std::shared_ptr<LoopState> RequestEnd();
  // The same for a looper started with Run(); nothing for any other.
  std::shared_ptr<LoopState> RequestEndIfRunning();
  static void WaitFinished(const std::shared_ptr<LoopState>& state);
  void ReleaseLockFully();

  const uint64 fId;
  // The looper's lock: recursive, with its owner and depth known so that
  // Quit from a thread holding it can give it up.
  mutable std::mutex fLockGuard;
  std::condition_variable fLockFree;
  std::thread::id fLockOwner;
  int fLockDepth = 0;

  // fQueueLock guards the queue, the handler list and the run state.
  mutable std::mutex fQueueLock;
  std::condition_variable fQueueChanged;
  std::deque<Envelope> fQueue;
  std::vector<BHandler*> fHandlers;
  std::thread::id fLoopThread;
  std::shared_ptr<LoopState> fLoopState;
  BMessage* fCurrent = nullptr;
  bool fRunning = false;
  bool fEnded = false;
};
