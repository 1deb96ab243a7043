/*
 * Serves a queue of envelopes on one thread: posts enter through Enqueue, and Loop takes them from
 * the front and hands each to DispatchMessage. fQueueLock covers the queue, the handler list and
 * the run state for short moments, while the recursive looper lock is held across a whole
 * dispatch, so a handler can post while it runs. The loop ends through fEnded, set at once on its
 * own thread, or through an end envelope that waits behind earlier messages. A shared LoopState
 * outlives the object and tells waiting threads when the loop's thread has finished with it.
 */
#include "platform/app/BLooper.h"

#include <algorithm>
#include <atomic>
#include <system_error>

#include "platform/app/AppDefs.h"
#include "platform/app/LooperRegistry.h"

namespace {

std::atomic<thread_id> gNextThreadNumber{1};

}  // namespace

BLooper::BLooper(const char* name) : BHandler(name), fId(looper_registry::Register(this)) {
  fLooper.store(this);
}

BLooper::~BLooper() {
  looper_registry::Unregister(fId);
  ReleaseLockFully();
  std::shared_ptr<LoopState> running;
  {
    std::lock_guard<std::mutex> guard(fQueueLock);
    // Not for the loop's own thread, which would wait for itself without end.
    if (fRunning && !fEnded && fLoopThread != std::this_thread::get_id() && fLoopState) {
      // Deleted by someone other than its loop: end the loop, which must
      // then leave the object alone, and wait for it.
      std::lock_guard<std::mutex> stateGuard(fLoopState->lock);
      fLoopState->deleteOnEnd = false;
      fQueue.push_back(Envelope{nullptr, nullptr, true, false});
      fQueueChanged.notify_all();
      running = fLoopState;
    }
  }
  // fQueueLock is released by now, because the loop needs it to reach the end envelope.
  if (running) WaitFinished(running);
  std::lock_guard<std::mutex> guard(fQueueLock);
  // Handlers are not owned. Clearing their pointer keeps one that is deleted later from calling
  // RemoveHandler on a looper that is gone.
  for (BHandler* handler : fHandlers) handler->fLooper.store(nullptr);
  fHandlers.clear();
  fLooper.store(nullptr);
}

thread_id BLooper::Run() {
  std::shared_ptr<LoopState> state;
  {
    std::lock_guard<std::mutex> guard(fQueueLock);
    if (fRunning || fEnded) return B_ERROR;
    fRunning = true;
    fLoopState = std::make_shared<LoopState>();
    state = fLoopState;
  }
  try {
    std::thread([this, state] {
      Loop();
      bool deleteLooper;
      {
        std::lock_guard<std::mutex> guard(state->lock);
        deleteLooper = state->deleteOnEnd;
      }
      if (deleteLooper) {
        // Messengers fail from here on, before any destructor runs.
        looper_registry::Unregister(fId);
        delete this;
      }
      // Set after the delete, so WaitFinished returns only once the destructor is done. The thread
      // uses its own reference to the state here, as this may no longer exist.
      std::lock_guard<std::mutex> guard(state->lock);
      state->finished = true;
      state->changed.notify_all();
    }).detach();
  } catch (const std::system_error&) {
    // Back to the state before Run: a new Run may be tried, and Quit deletes the looper itself
    // because fLoopState is null.
    std::lock_guard<std::mutex> guard(fQueueLock);
    fRunning = false;
    fLoopState.reset();
    return B_NO_MEMORY;
  }
  // The new thread may already have ended and deleted the looper, so no member is touched here.
  // The number comes from a process-wide counter and is not a system thread id.
  return gNextThreadNumber.fetch_add(1);
}

void BLooper::Loop() {
  {
    std::lock_guard<std::mutex> guard(fQueueLock);
    fLoopThread = std::this_thread::get_id();
    fRunning = true;
  }
  for (;;) {
    Envelope envelope;
    {
      std::unique_lock<std::mutex> guard(fQueueLock);
      fQueueChanged.wait(guard, [this] { return fEnded || !fQueue.empty(); });
      // Tested before the queue is read, so a Quit during the last dispatch leaves the later
      // messages in place for TakeQueuedMessages.
      if (fEnded) break;
      envelope = std::move(fQueue.front());
      fQueue.pop_front();
      if (envelope.endLoop) {
        fEnded = true;
        break;
      }
    }
    // fQueueLock must be free here: waiting for another thread's hold on the looper would
    // otherwise block posts, and HasHandler takes fQueueLock itself, which is not recursive.
    Lock();
    BHandler* target = envelope.target != nullptr ? envelope.target : this;
    // The handler may have left the looper since the post.
    if (HasHandler(target)) {
      fCurrent = envelope.message.get();
      DispatchMessage(fCurrent, target);
      fCurrent = nullptr;
    }
    Unlock();
  }
  std::lock_guard<std::mutex> guard(fQueueLock);
  fRunning = false;
}

// On the loop's thread this only sets the flag, since Loop must still unlock and return; the
// thread that Run started deletes the object after that.
void BLooper::Quit() {
  if (IsLooperThread()) {
    std::lock_guard<std::mutex> guard(fQueueLock);
    fEnded = true;
    return;
  }
  // Give up the caller's hold first: once the request is queued, the loop
  // may end and delete the looper at any moment.
  ReleaseLockFully();
  std::shared_ptr<LoopState> state = RequestEnd();
  if (!state) {
    looper_registry::Unregister(fId);
    delete this;
    return;
  }
  WaitFinished(state);
}

void BLooper::EndLoop() {
  if (IsLooperThread()) {
    std::lock_guard<std::mutex> guard(fQueueLock);
    fEnded = true;
    return;
  }
  RequestEnd();
}

std::shared_ptr<BLooper::LoopState> BLooper::RequestEnd() {
  std::lock_guard<std::mutex> guard(fQueueLock);
  if (!fEnded) {
    fQueue.push_back(Envelope{nullptr, nullptr, true, false});
    fQueueChanged.notify_all();
  }
  return fLoopState;
}

void BLooper::WaitFinished(const std::shared_ptr<LoopState>& state) {
  std::unique_lock<std::mutex> guard(state->lock);
  state->changed.wait(guard, [&] { return state->finished; });
}

void BLooper::EndOtherLoopers() {
  std::vector<std::shared_ptr<LoopState>> running;
  // Under the registry's lock no looper can be destroyed, so each can be
  // reached safely while it is told to end.
  looper_registry::ForEach([&](BLooper* looper) {
    if (looper == this) return;
    std::shared_ptr<LoopState> state = looper->RequestEndIfRunning();
    if (state) running.push_back(std::move(state));
  });
  // Waiting happens after ForEach because no looper can be destroyed under the registry's lock;
  // inside it the wait would never finish.
  for (const auto& state : running) WaitFinished(state);
}

std::shared_ptr<BLooper::LoopState> BLooper::RequestEndIfRunning() {
  std::lock_guard<std::mutex> guard(fQueueLock);
  if (!fLoopState) return nullptr;  // never started with Run()
  // A loop that is already ending gets no second envelope, but its state is still returned so that
  // the caller waits for the deletion.
  if (!fEnded) {
    fQueue.push_back(Envelope{nullptr, nullptr, true, false});
    fQueueChanged.notify_all();
  }
  return fLoopState;
}

std::vector<std::unique_ptr<BMessage>> BLooper::TakeQueuedMessages() {
  std::vector<std::unique_ptr<BMessage>> messages;
  std::lock_guard<std::mutex> guard(fQueueLock);
  for (Envelope& envelope : fQueue) {
    if (envelope.message) messages.push_back(std::move(envelope.message));
  }
  fQueue.clear();
  return messages;
}

bool BLooper::QuitRequestQueued(bool fromOtherThreads) const {
  std::lock_guard<std::mutex> guard(fQueueLock);
  for (const Envelope& envelope : fQueue) {
    if (envelope.message && envelope.message->what == B_QUIT_REQUESTED &&
        (envelope.target == nullptr || envelope.target == this) &&
        !(fromOtherThreads && envelope.fromLoopThread)) {
      return true;
    }
  }
  return false;
}

bool BLooper::QuitRequested() { return true; }

void BLooper::DispatchMessage(BMessage* message, BHandler* target) {
  if (target == this && message->what == B_QUIT_REQUESTED) {
    if (QuitRequested()) Quit();
    return;
  }
  target->MessageReceived(message);
}

status_t BLooper::Enqueue(std::unique_ptr<BMessage> message, BHandler* target) {
  std::lock_guard<std::mutex> guard(fQueueLock);
  if (fEnded) return B_BAD_PORT_ID;
  // Checked under the same lock as the push, so the target cannot leave in between. If it leaves
  // later, its envelope stays queued and Loop drops it when HasHandler fails.
  if (target != nullptr && target != this &&
      std::find(fHandlers.begin(), fHandlers.end(), target) == fHandlers.end()) {
    return B_BAD_HANDLER;
  }
  // Before the loop starts, fLoopThread names no thread, so such posts count as coming from
  // another one.
  const bool fromLoopThread = fLoopThread == std::this_thread::get_id();
  fQueue.push_back(Envelope{std::move(message), target, false, fromLoopThread});
  fQueueChanged.notify_one();
  return B_OK;
}

status_t BLooper::PostMessage(uint32 command) { return PostMessage(command, nullptr, nullptr); }

status_t BLooper::PostMessage(BMessage* message) { return PostMessage(message, nullptr, nullptr); }

status_t BLooper::PostMessage(uint32 command, BHandler* handler, BHandler* /*replyTo*/) {
  return Enqueue(std::make_unique<BMessage>(command), handler);
}

status_t BLooper::PostMessage(BMessage* message, BHandler* handler, BHandler* /*replyTo*/) {
  if (message == nullptr) return B_BAD_VALUE;
  return Enqueue(std::make_unique<BMessage>(*message), handler);
}

// Loop takes the lock at depth 1; a handler that calls Lock goes to 2 without waiting, its Unlock
// returns to 1, and only Loop's Unlock, reaching 0, wakes a waiter.
bool BLooper::Lock() {
  std::unique_lock<std::mutex> guard(fLockGuard);
  std::thread::id me = std::this_thread::get_id();
  if (fLockOwner == me) {
    ++fLockDepth;
    return true;
  }
  fLockFree.wait(guard, [this] { return fLockDepth == 0; });
  fLockOwner = me;
  fLockDepth = 1;
  return true;
}

void BLooper::Unlock() {
  std::lock_guard<std::mutex> guard(fLockGuard);
  if (fLockOwner != std::this_thread::get_id()) return;
  if (--fLockDepth == 0) {
    fLockOwner = std::thread::id();
    fLockFree.notify_one();
  }
}

bool BLooper::IsLocked() const {
  std::lock_guard<std::mutex> guard(fLockGuard);
  return fLockOwner == std::this_thread::get_id();
}

// Gives up all levels at once. Quit depends on it: the loop has to lock the looper to serve the
// messages queued ahead of the end request.
void BLooper::ReleaseLockFully() {
  std::lock_guard<std::mutex> guard(fLockGuard);
  if (fLockOwner != std::this_thread::get_id()) return;
  fLockDepth = 0;
  fLockOwner = std::thread::id();
  fLockFree.notify_one();
}

void BLooper::AddHandler(BHandler* handler) {
  if (handler == nullptr) return;
  std::lock_guard<std::mutex> guard(fQueueLock);
  BLooper* expected = nullptr;
  // Each looper guards only its own list, so this atomic exchange decides when two loopers add the
  // same handler at once. It also refuses a second add to this looper, which keeps the list free
  // of duplicates.
  if (!handler->fLooper.compare_exchange_strong(expected, this)) return;
  fHandlers.push_back(handler);
}

bool BLooper::RemoveHandler(BHandler* handler) {
  if (handler == nullptr || handler == this) return false;
  std::lock_guard<std::mutex> guard(fQueueLock);
  auto it = std::find(fHandlers.begin(), fHandlers.end(), handler);
  if (it == fHandlers.end()) return false;
  fHandlers.erase(it);
  handler->fLooper.store(nullptr);
  return true;
}

bool BLooper::HasHandler(const BHandler* handler) const {
  if (handler == nullptr) return false;
  if (handler == this) return true;
  std::lock_guard<std::mutex> guard(fQueueLock);
  return std::find(fHandlers.begin(), fHandlers.end(), handler) != fHandlers.end();
}

// Turns false as soon as fEnded is set, even while the last message is still being handled.
bool BLooper::IsRunning() const {
  std::lock_guard<std::mutex> guard(fQueueLock);
  return fRunning && !fEnded;
}

bool BLooper::IsLooperThread() const {
  std::lock_guard<std::mutex> guard(fQueueLock);
  return fLoopThread == std::this_thread::get_id();
}
