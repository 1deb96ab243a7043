/*
 * Runs an application object inside the test process and compares what its hooks did with an
 * expected list. The fixture points a global at its own trace, the application and any looper
 * append to that trace from their own threads, and the test reads it once Run has returned. Run
 * takes over the test's own thread, so messages are posted before it and wait in the queue, or
 * come from a second thread while it serves.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/app/AppHooks.h"
#include "platform/app/BApplication.h"
#include "platform/app/BRoster.h"
#include "platform/app/LaunchRole.h"
#include "tests/support/WaitUntil.h"

namespace {

constexpr const char* kSignature = "application/x-vnd.tbt-appkit-test";

// Everything the test application and its loopers did, in order.
struct Trace {
  std::mutex lock;
  std::vector<std::string> events;
  void Add(const std::string& event) {
    std::lock_guard<std::mutex> guard(lock);
    events.push_back(event);
  }
  // Returns a copy made under the lock, so a caller can search it while other threads go on
  // appending.
  std::vector<std::string> Events() {
    std::lock_guard<std::mutex> guard(lock);
    return events;
  }
};

// Set by SetUp and cleared by TearDown. The writers use it without a null check, so a looper must
// be gone before its test ends.
Trace* gTrace = nullptr;

class TestApp : public BApplication {
 public:
  TestApp() : BApplication(kSignature) {}
  void ReadyToRun() override { gTrace->Add("ready"); }
  void RefsReceived(BMessage* message) override {
    entry_ref ref;
    std::string event = "refs";
    // Asks for index 0, 1, 2 and so on until FindRef fails past the last ref. Two refs give one
    // event, "refs /boot/home/a /tmp/b".
    for (int32 i = 0; message->FindRef("refs", i, &ref) == B_OK; ++i) {
      event += std::string(" ") + ref.Path();
    }
    gTrace->Add(event);
  }
  void AboutRequested() override { gTrace->Add("about"); }
  void MessageReceived(BMessage* message) override {
    gTrace->Add("message " + std::to_string(message->what));
  }
  bool QuitRequested() override {
    gTrace->Add("quit requested");
    return allowQuit.load();
  }
  std::atomic<bool> allowQuit{true};
};

// A window-like looper that never agrees to quit when asked.
class StubbornLooper : public BLooper {
 public:
  bool QuitRequested() override {
    gTrace->Add("window asked");
    return false;
  }
  ~StubbornLooper() override { gTrace->Add("window deleted"); }
};

class ApplicationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gTrace = &fTrace;
    SetLaunchRoleForTesting(LaunchRole::kInProcess);
    // Static because an added hook stays for the following tests: adding it in every SetUp would
    // log "quit hook" several times. The hook reads gTrace when it is called, so it writes to the
    // trace of the test then running.
    static bool hookAdded = false;
    if (!hookAdded) {
      AddQuitHook([] { gTrace->Add("quit hook"); });
      hookAdded = true;
    }
  }
  void TearDown() override { gTrace = nullptr; }
  Trace fTrace;
};

TEST_F(ApplicationTest, HooksRunInOrderAndRunReturnsOnQuit) {
  TestApp app;
  EXPECT_EQ(be_app, &app);
  BMessage refs(B_REFS_RECEIVED);
  entry_ref a("/boot/home/a"), b("/tmp/b");
  refs.AddRef("refs", &a);
  refs.AddRef("refs", &b);
  app.PostMessage(&refs);
  app.PostMessage(B_ABOUT_REQUESTED);
  app.PostMessage('cUST');
  app.PostMessage(B_QUIT_REQUESTED, &app, nullptr);
  app.PostMessage(B_ABOUT_REQUESTED);  // after the accepted quit: never handled
  app.Run();
  // "ready" is absent because the quit is accepted before that hook gets its turn. In the next
  // test the quit is refused, and "ready" follows.
  std::vector<std::string> expected = {"refs /boot/home/a /tmp/b", "about",
                                       "message " + std::to_string(uint32('cUST')),
                                       "quit requested", "quit hook"};
  EXPECT_EQ(fTrace.Events(), expected);
  EXPECT_EQ(app.PostMessage(B_ABOUT_REQUESTED), B_BAD_PORT_ID);
}

TEST_F(ApplicationTest, RefusedQuitKeepsRunningUntilQuitFromAnotherThread) {
  TestApp app;
  app.allowQuit = false;
  app.PostMessage(B_QUIT_REQUESTED);
  std::thread other([&] {
    // Wait (bounded) until the refusal has happened, then end the loop.
    WaitUntil(
        [] {
          auto events = gTrace->Events();
          return std::find(events.begin(), events.end(), "quit requested") != events.end();
        },
        std::chrono::seconds(5));
    app.PostMessage(B_ABOUT_REQUESTED);
    // Ends the loop without asking: allowQuit is still false here, and "quit requested" stands in
    // the expected list just once. The message posted before it is still handled.
    app.Quit();
  });
  app.Run();
  other.join();
  // The refusal left the loop serving: the later messages were handled.
  std::vector<std::string> expected = {"quit requested", "ready", "about", "quit hook"};
  EXPECT_EQ(fTrace.Events(), expected);
}

TEST_F(ApplicationTest, OtherLoopersEndAfterTheQuitHooksWithoutBeingAsked) {
  TestApp app;
  auto* window = new StubbornLooper;
  ASSERT_GT(window->Run(), 0);
  // A window cannot name itself as the application's handler.
  EXPECT_EQ(app.PostMessage(B_QUIT_REQUESTED, window, nullptr), B_BAD_HANDLER);
  EXPECT_EQ(app.PostMessage(B_QUIT_REQUESTED, &app, nullptr), B_OK);
  app.Run();
  // By the time Run returns the window's thread has deleted it.
  auto events = fTrace.Events();
  // Compares the last two events, since the order of the hook and the deletion is what matters
  // here, not what came earlier.
  std::vector<std::string> tail(events.end() - 2, events.end());
  EXPECT_EQ(tail, (std::vector<std::string>{"quit hook", "window deleted"}));
  EXPECT_EQ(std::count(events.begin(), events.end(), "window asked"), 0);
}

TEST_F(ApplicationTest, InProcessLaunchOfItsOwnSignatureReachesRefsReceived) {
  TestApp app;
  BMessage refs(B_REFS_RECEIVED);
  entry_ref a("/tmp/launched");
  refs.AddRef("refs", &a);
  EXPECT_EQ(be_roster->Launch(kSignature, &refs), B_OK);
  EXPECT_EQ(be_roster->Launch("application/x-vnd.nobody-has-this", &refs),
            B_LAUNCH_FAILED_APP_NOT_FOUND);
  // Launch takes writable strings in its argument form, so a literal cannot be passed directly.
  char arg[] = "x";
  char* args[] = {arg};
  EXPECT_EQ(be_roster->Launch("application/x-vnd.nobody-has-this", 1, args),
            B_LAUNCH_FAILED_APP_NOT_FOUND);
  app.PostMessage(B_QUIT_REQUESTED);
  app.Run();
  auto events = fTrace.Events();
  ASSERT_FALSE(events.empty());
  // Launch was called before Run, and the refs must still be the first event on the trace.
  EXPECT_EQ(events[0], "refs /tmp/launched");
}

}  // namespace
