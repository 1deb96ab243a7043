/*
 * Checks message loops that run on threads of their own: message order, locking during dispatch,
 * choice of target, and the ways a loop ends. Loopers and handlers write what they receive to a
 * journal owned by the test, which waits on it with a time limit and then reads it under its lock.
 * A looper is made with new and deleted by quitting, so no test deletes one itself, and where one
 * may already be gone the test reaches it through a messenger. The journal has to outlive the
 * looper, whose destructor still writes to it.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/app/AppDefs.h"
#include "platform/app/BLooper.h"
#include "platform/app/BMessenger.h"
#include "tests/support/WaitUntil.h"

namespace {

// Limit for a single wait. A message that never comes then fails an assertion instead of hanging
// the run.
constexpr auto kWait = std::chrono::seconds(5);

// What a looper saw, readable from the test thread.
struct Journal {
  std::mutex lock;
  // Both waits share this condition, so writers wake everyone and each waiter checks its own
  // predicate again.
  std::condition_variable changed;
  std::vector<std::pair<int32, int32>> seen;  // (sender, sequence)
  // Starts true and is combined with each report, so a single dispatch without the lock turns it
  // false for good.
  bool lockedDuringDispatch = true;
  bool deleted = false;

  void Add(int32 sender, int32 sequence, bool locked) {
    std::lock_guard<std::mutex> guard(lock);
    seen.emplace_back(sender, sequence);
    lockedDuringDispatch = lockedDuringDispatch && locked;
    changed.notify_all();
  }
  void MarkDeleted() {
    std::lock_guard<std::mutex> guard(lock);
    deleted = true;
    changed.notify_all();
  }
  // Returns false when the time runs out. The test is "at least" because further messages may
  // arrive before the waiting thread wakes.
  bool WaitCount(size_t count) {
    std::unique_lock<std::mutex> guard(lock);
    return changed.wait_for(guard, kWait, [&] { return seen.size() >= count; });
  }
  // Returns at once if the deletion came first, since the predicate is checked before any waiting.
  bool WaitDeleted() {
    std::unique_lock<std::mutex> guard(lock);
    return changed.wait_for(guard, kWait, [&] { return deleted; });
  }
};

class RecordingLooper : public BLooper {
 public:
  RecordingLooper(Journal* journal, bool allowQuit = true)
      : BLooper("recorder"), fJournal(journal), fAllowQuit(allowQuit) {}
  // Reports the deletion through the journal, so a test can learn of it without touching the
  // looper.
  ~RecordingLooper() override { fJournal->MarkDeleted(); }

  void MessageReceived(BMessage* message) override {
    int32 sender = 0, sequence = 0;
    message->FindInt32("sender", &sender);
    message->FindInt32("sequence", &sequence);
    ++fUnguardedCounter;  // races unless dispatch holds the lock
    fJournal->Add(sender, sequence, IsLocked());
  }
  bool QuitRequested() override { return fAllowQuit; }

  // A plain int on purpose: the loop's thread and the test thread both change it, and the looper's
  // lock is what keeps the count right.
  int fUnguardedCounter = 0;

 private:
  Journal* fJournal;
  bool fAllowQuit;
};

class RecordingHandler : public BHandler {
 public:
  explicit RecordingHandler(Journal* journal) : fJournal(journal) {}
  void MessageReceived(BMessage* message) override {
    int32 sequence = 0;
    message->FindInt32("sequence", &sequence);
    // Uses -1 as sender, so the test can tell a delivery to the handler from one to the looper.
    // The lock is not examined here; true leaves the journal's flag as it was.
    fJournal->Add(-1, sequence, true);
  }

 private:
  Journal* fJournal;
};

BMessage Numbered(int32 sender, int32 sequence) {
  BMessage message('nUMB');
  message.AddInt32("sender", sender);
  message.AddInt32("sequence", sequence);
  return message;
}

TEST(Looper, KeepsEachSendersOrderAcrossThreads) {
  Journal journal;
  auto* looper = new RecordingLooper(&journal);
  // Posted before Run: these wait in the queue and come first.
  for (int32 i = 0; i < 5; ++i) {
    BMessage m = Numbered(0, i);
    ASSERT_EQ(looper->PostMessage(&m), B_OK);
  }
  ASSERT_GT(looper->Run(), 0);
  // With the five messages queued earlier this makes 5 + 4 * 200 = 805 messages.
  constexpr int kSenders = 4, kEach = 200;
  std::vector<std::thread> senders;
  for (int32 s = 1; s <= kSenders; ++s) {
    senders.emplace_back([looper, s] {
      for (int32 i = 0; i < kEach; ++i) {
        BMessage m = Numbered(s, i);
        looper->PostMessage(&m);
      }
    });
  }
  // Meanwhile the test thread takes the lock between messages and touches
  // the looper's state; the thread sanitizer sees any unguarded dispatch.
  for (int i = 0; i < 50; ++i) {
    ASSERT_TRUE(looper->Lock());
    ++looper->fUnguardedCounter;
    looper->Unlock();
  }
  for (auto& t : senders) t.join();
  // The senders have been joined, so everything is posted by now and the wait is just for the
  // handling.
  ASSERT_TRUE(journal.WaitCount(5 + kSenders * kEach));

  {
    // Holds the sequence number expected next from each sender. Senders may interleave freely:
    // (1,0), (3,0), (1,1) passes, while (1,1) before (1,0) fails.
    std::vector<int32> next(kSenders + 1, 0);
    std::lock_guard<std::mutex> guard(journal.lock);
    for (size_t i = 0; i < 5; ++i) EXPECT_EQ(journal.seen[i], std::make_pair(0, int32(i)));
    for (auto [sender, sequence] : journal.seen) {
      EXPECT_EQ(sequence, next[sender]) << "sender " << sender;
      next[sender] = sequence + 1;
    }
    EXPECT_TRUE(journal.lockedDuringDispatch);
  }
  looper->Lock();
  // Comes to 805 messages and 50 increments by the test, 855 in all. The looper counts a message
  // before it journals it, so the last increment is done once WaitCount succeeds.
  EXPECT_EQ(looper->fUnguardedCounter, 5 + kSenders * kEach + 50);
  looper->Unlock();
  looper->Quit();
}

TEST(Looper, RefusesATargetThatIsNotItsHandler) {
  Journal journal, otherJournal;
  auto* looper = new RecordingLooper(&journal);
  auto* other = new RecordingLooper(&otherJournal);
  // Both handlers live on the stack. The one added to the looper is removed again before the test
  // leaves this scope.
  RecordingHandler own(&journal), stranger(&journal);
  looper->AddHandler(&own);
  ASSERT_GT(looper->Run(), 0);

  BMessage m = Numbered(0, 1);
  // Another looper (like a window posted to the application) and a handler
  // of no looper are refused, and nothing is queued for them.
  EXPECT_EQ(looper->PostMessage(&m, other), B_BAD_HANDLER);
  EXPECT_EQ(looper->PostMessage('nUMB', &stranger), B_BAD_HANDLER);
  m = Numbered(0, 2);
  EXPECT_EQ(looper->PostMessage(&m, &own), B_OK);
  m = Numbered(0, 3);
  EXPECT_EQ(looper->PostMessage(&m, looper), B_OK);
  ASSERT_TRUE(journal.WaitCount(2));
  {
    std::lock_guard<std::mutex> guard(journal.lock);
    // Messages are handled in order, so a refused one that had been queued after all would show up
    // ahead of these two, for example as (0, 1).
    ASSERT_EQ(journal.seen.size(), 2u);
    EXPECT_EQ(journal.seen[0], std::make_pair(-1, 2)) << "delivered to the handler";
    EXPECT_EQ(journal.seen[1], std::make_pair(0, 3)) << "delivered to the looper";
  }
  EXPECT_TRUE(looper->RemoveHandler(&own));
  EXPECT_EQ(looper->PostMessage('nUMB', &own), B_BAD_HANDLER);
  looper->Quit();
  other->Quit();  // never run: deleted at once
  // Read without the lock because this looper never had a thread; its destructor ran on this one,
  // inside Quit.
  EXPECT_TRUE(otherJournal.deleted);
}

TEST(Looper, MessagesForADeletedHandlerAreDropped) {
  Journal journal;
  auto* looper = new RecordingLooper(&journal);
  auto* handler = new RecordingHandler(&journal);
  looper->AddHandler(handler);
  // Queue for the handler before the loop runs, then delete the handler.
  ASSERT_EQ(looper->PostMessage('nUMB', handler), B_OK);
  // Kept to ask the looper about the address afterwards; the test does not read through it once
  // the handler is deleted.
  const BHandler* address = handler;
  delete handler;
  EXPECT_FALSE(looper->HasHandler(address));
  ASSERT_GT(looper->Run(), 0);
  BMessage m = Numbered(7, 7);
  // Acts as a marker. It is queued behind the message for the deleted handler, so once it is
  // journaled the loop has already passed that one, and a count of 1 shows it was dropped.
  looper->PostMessage(&m);
  ASSERT_TRUE(journal.WaitCount(1));
  {
    std::lock_guard<std::mutex> guard(journal.lock);
    EXPECT_EQ(journal.seen.size(), 1u);
    EXPECT_EQ(journal.seen[0], std::make_pair(7, 7));
  }
  looper->Quit();
}

TEST(Looper, QuitRequestedDecidesAndQuitDeletes) {
  Journal refusing, accepting;
  auto* stays = new RecordingLooper(&refusing, /*allowQuit=*/false);
  auto* goes = new RecordingLooper(&accepting, /*allowQuit=*/true);
  // Made while both loopers exist. After an accepted quit the raw pointer is dead, but the
  // messenger can still be asked whether its target is there.
  BMessenger toStays(stays), toGoes(goes);
  ASSERT_GT(stays->Run(), 0);
  ASSERT_GT(goes->Run(), 0);

  ASSERT_EQ(toStays.SendMessage(B_QUIT_REQUESTED), B_OK);
  ASSERT_EQ(toGoes.SendMessage(B_QUIT_REQUESTED), B_OK);
  ASSERT_TRUE(accepting.WaitDeleted()) << "an accepted quit ends the loop and deletes";
  EXPECT_FALSE(toGoes.IsValid());
  EXPECT_EQ(toGoes.SendMessage('nUMB'), B_BAD_PORT_ID);

  // The refusing looper goes on serving.
  BMessage m = Numbered(1, 1);
  ASSERT_EQ(toStays.SendMessage(&m), B_OK);
  ASSERT_TRUE(refusing.WaitCount(1));
  {
    std::lock_guard<std::mutex> guard(refusing.lock);
    EXPECT_FALSE(refusing.deleted);
  }

  // Quit from another thread that holds the lock: the lock is given up and
  // the call returns once the looper is gone.
  ASSERT_TRUE(stays->Lock());
  // Locked a second time, so that Quit has to give up a nested lock. If one level stayed held, the
  // loop's thread could not finish and Quit would not return.
  ASSERT_TRUE(stays->Lock());
  stays->Quit();
  {
    std::lock_guard<std::mutex> guard(refusing.lock);
    EXPECT_TRUE(refusing.deleted);
  }
  EXPECT_EQ(toStays.SendMessage(&m), B_BAD_PORT_ID);
}

TEST(Looper, QuitFromItsOwnThreadEndsAfterTheCurrentMessage) {
  struct SelfQuitting : BLooper {
    explicit SelfQuitting(Journal* j) : journal(j) {}
    ~SelfQuitting() override { journal->MarkDeleted(); }
    void MessageReceived(BMessage* message) override {
      journal->Add(0, static_cast<int32>(message->what), true);
      // Runs on the looper's own thread in the middle of a dispatch, so it cannot wait for the
      // loop to end. The object has to survive until this message is done.
      if (message->what == 'quit') Quit();
    }
    Journal* journal;
  };
  Journal journal;
  auto* looper = new SelfQuitting(&journal);
  // Taken before Run, because the looper deletes itself soon after and its pointer must not be
  // used from then on.
  BMessenger messenger(looper);
  // All three are queued before the loop starts, so 'late' is certainly waiting when the quit is
  // handled.
  looper->PostMessage('frst');
  looper->PostMessage('quit');
  looper->PostMessage('late');
  ASSERT_GT(looper->Run(), 0);
  ASSERT_TRUE(journal.WaitDeleted());
  std::lock_guard<std::mutex> guard(journal.lock);
  ASSERT_EQ(journal.seen.size(), 2u) << "nothing after the quit is handled";
  EXPECT_EQ(journal.seen[1].second, int32('quit'));
  EXPECT_EQ(messenger.SendMessage('late'), B_BAD_PORT_ID);
}

TEST(Messenger, ConstructionChecksItsTarget) {
  Journal journal;
  auto* looper = new RecordingLooper(&journal);
  auto* other = new RecordingLooper(&journal);
  RecordingHandler inLooper(&journal), loose(&journal);
  looper->AddHandler(&inLooper);

  // Pairs of handler and looper with the status each must give. A looper may stand in either
  // place, a handler alone finds its looper, and a handler named with a looper it does not belong
  // to is a mismatch. Neither looper is ever run: a valid target does not need a running loop.
  struct Case {
    const BHandler* handler;
    const BLooper* looper;
    status_t expected;
  } cases[] = {
      {looper, nullptr, B_OK},
      {&inLooper, nullptr, B_OK},
      {&inLooper, looper, B_OK},
      {nullptr, looper, B_OK},
      {&inLooper, other, B_MISMATCHED_VALUES},
      {&loose, nullptr, B_BAD_HANDLER},
      {nullptr, nullptr, B_BAD_VALUE},
  };
  for (const Case& c : cases) {
    // A value that is no expected result, so the case fails if the constructor does not store a
    // status.
    status_t result = 12345;
    BMessenger messenger(c.handler, c.looper, &result);
    EXPECT_EQ(result, c.expected);
    EXPECT_EQ(messenger.IsValid(), c.expected == B_OK);
    if (c.expected != B_OK) {
      EXPECT_EQ(messenger.SendMessage('nUMB'), B_BAD_PORT_ID);
    }
  }
  BMessenger none;
  EXPECT_FALSE(none.IsValid());
  EXPECT_EQ(none.SendMessage('nUMB'), B_BAD_PORT_ID);
  // The handler is on the stack, so it is taken off the looper before the looper is deleted.
  looper->RemoveHandler(&inLooper);
  looper->Quit();
  other->Quit();
}

// A messenger used from many threads while its looper quits never touches
// freed memory (the address sanitizer watches this one).
TEST(Messenger, SendingRacesWithDeletionSafely) {
  Journal journal;
  auto* looper = new RecordingLooper(&journal);
  BMessenger messenger(looper);
  ASSERT_GT(looper->Run(), 0);
  std::atomic<bool> stop{false};
  std::atomic<int> refused{0};
  std::vector<std::thread> senders;
  for (int s = 0; s < 4; ++s) {
    senders.emplace_back([&] {
      while (!stop.load()) {
        // Threads go on after a refusal, so sends are still being tried while and after the looper
        // is deleted.
        if (messenger.SendMessage('nUMB') == B_BAD_PORT_ID) refused.fetch_add(1);
      }
    });
  }
  // Ten handled messages show that the senders are at work before the quit is asked for.
  ASSERT_TRUE(journal.WaitCount(10));
  ASSERT_EQ(messenger.SendMessage(B_QUIT_REQUESTED), B_OK);
  ASSERT_TRUE(journal.WaitDeleted());
  // Keeps the senders running against the deleted looper for a while. Four refusals in all are
  // enough; they may come from a single thread.
  WaitUntil([&] { return refused.load() >= 4; }, kWait, std::chrono::milliseconds(1));
  // Has to come before the joins, since the sender loops have no other end.
  stop.store(true);
  for (auto& t : senders) t.join();
}

}  // namespace
