// Alerts: Go blocks its caller until the user answers, from whatever thread
// the test answers on, and the application's quit releases it.
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <string>
#include <vector>

#include "platform/app/BApplication.h"
#include "platform/app/LaunchRole.h"
#include "platform/interface/BAlert.h"
#include "tests/interface/WindowFixture.h"

namespace {

constexpr auto kBound = std::chrono::seconds(5);

HeadlessDisplay& Display() { return HeadlessDisplay::Get(); }

// Runs Go on a thread of its own.
std::future<int32> GoAsync(BAlert* alert) {
  // The async policy forces a real thread; a deferred Go would not start until get and could not
  // be answered from the test. The future's destructor waits for that thread, so the alert has to
  // be released before the future goes out of scope.
  return std::async(std::launch::async, [alert] { return alert->Go(); });
}

TEST(AlertTest, GoBlocksUntilAnsweredAndReturnsTheIndex) {
  std::future<int32> result =
      GoAsync(new BAlert("some_alert", "Some text", "Left", "Middle", "Right", B_WIDTH_AS_USUAL,
                         B_OFFSET_SPACING, B_WARNING_ALERT));
  AlertState alert;
  ASSERT_TRUE(Display().WaitForAlert(&alert));
  EXPECT_EQ(alert.title, "some_alert");
  EXPECT_EQ(alert.text, "Some text");
  EXPECT_EQ(alert.buttons, (std::vector<std::string>{"Left", "Middle", "Right"}));
  EXPECT_EQ(alert.type, B_WARNING_ALERT);
  EXPECT_EQ(alert.spacing, B_OFFSET_SPACING);
  EXPECT_EQ(alert.width, B_WIDTH_AS_USUAL);
  // A wait of zero seconds is a poll: timeout means Go is still running at this moment.
  EXPECT_EQ(result.wait_for(std::chrono::seconds(0)), std::future_status::timeout)
      << "Go returned before any answer";

  // Three buttons have the indexes 0 to 2, so 3 is just past the end. The refusal must not release
  // Go.
  EXPECT_EQ(Display().AnswerAlert(alert.id, 3), B_BAD_INDEX);
  EXPECT_EQ(Display().PendingAlerts().size(), 1u) << "a wrong answer leaves it up";
  ASSERT_EQ(Display().AnswerAlert(alert.id, 1), B_OK);
  ASSERT_EQ(result.wait_for(kBound), std::future_status::ready);
  EXPECT_EQ(result.get(), 1);
  EXPECT_TRUE(Display().PendingAlerts().empty());
  // Index 0 would fit a button, so the error here is about the id, which no longer names a waiting
  // alert.
  EXPECT_EQ(Display().AnswerAlert(alert.id, 0), B_BAD_VALUE) << "answered once only";
}

TEST(AlertTest, ButtonsEndAtTheFirstMissingLabel) {
  // The null second label ends the list, so the third label is dropped although it is given. Type
  // and spacing are not passed, which makes the checks below a test of the defaults.
  std::future<int32> result = GoAsync(new BAlert("short", "Text", "Only", nullptr, "Ignored"));
  AlertState alert;
  ASSERT_TRUE(Display().WaitForAlert(&alert));
  EXPECT_EQ(alert.buttons, (std::vector<std::string>{"Only"}));
  EXPECT_EQ(alert.type, B_INFO_ALERT);
  EXPECT_EQ(alert.spacing, B_EVEN_SPACING);
  ASSERT_EQ(Display().AnswerAlert(alert.id, 0), B_OK);
  EXPECT_EQ(result.get(), 0);
}

// One row of the key test. The bound key and the pressed key are separate so that a row can press
// a key that has no binding.
struct KeyCase {
  const char* name;
  int32 boundIndex;  // -1: no shortcut
  char boundKey;
  char pressed;
  int32 expected;  // -1: the key answers nothing
};

// googletest finds this by argument lookup and prints the row's name in failures instead of its
// raw bytes.
void PrintTo(const KeyCase& c, std::ostream* out) { *out << c.name; }

class AlertKeyTest : public ::testing::TestWithParam<KeyCase> {};

TEST_P(AlertKeyTest, AKeyChoosesTheButtonItIsBoundTo) {
  const KeyCase& c = GetParam();
  auto* alert = new BAlert("keys", "Text", "Quit", "Help", nullptr, B_WIDTH_AS_USUAL,
                           B_OFFSET_SPACING, B_WARNING_ALERT);
  // The shortcut is set before Go starts on the other thread, so the alert is already complete
  // when it is shown.
  if (c.boundIndex >= 0) alert->SetShortcut(c.boundIndex, c.boundKey);
  std::future<int32> result = GoAsync(alert);
  AlertState state;
  ASSERT_TRUE(Display().WaitForAlert(&state));
  if (c.expected < 0) {
    EXPECT_EQ(Display().PressAlertKey(state.id, c.pressed), B_BAD_VALUE);
    EXPECT_EQ(result.wait_for(std::chrono::seconds(0)), std::future_status::timeout);
    // The refused key left the alert up, so a button answer is still needed to let Go return and
    // its thread end.
    ASSERT_EQ(Display().AnswerAlert(state.id, 1), B_OK);
    EXPECT_EQ(result.get(), 1);
    return;
  }
  ASSERT_EQ(Display().PressAlertKey(state.id, c.pressed), B_OK);
  ASSERT_EQ(result.wait_for(kBound), std::future_status::ready);
  EXPECT_EQ(result.get(), c.expected);
}

// The buttons are Quit at 0 and Help at 1. In EnterChoosesTheLast Enter has no binding of its own,
// yet 1 is expected, the last button; in OtherLetter q is pressed while h is bound, so nothing is
// answered.
INSTANTIATE_TEST_SUITE_P(
    Cases, AlertKeyTest,
    ::testing::Values(KeyCase{"EscapeBoundToTheFirst", 0, B_ESCAPE, B_ESCAPE, 0},
                      KeyCase{"EscapeUnbound", -1, 0, B_ESCAPE, -1},
                      KeyCase{"EnterChoosesTheLast", 0, B_ESCAPE, B_ENTER, 1},
                      KeyCase{"LetterBoundToTheSecond", 1, 'h', 'h', 1},
                      KeyCase{"OtherLetter", 1, 'h', 'q', -1}),
    [](const ::testing::TestParamInfo<KeyCase>& info) { return info.param.name; });

// An alert opened by a window's own thread: the window stays blocked while
// the test, on its thread, sees the alert and answers it.
using WindowAlertTest = WindowFixture;

TEST_F(WindowAlertTest, AWindowBlockedInAnAlertIsAnsweredFromAnotherThread) {
  std::promise<int32> answered;
  window->SetOnMessage([&answered](BMessage* message) {
    if (message->what == TestWindow::kButton) {
      // Go runs on the window's thread here, inside MessageReceived, so the promise is set after
      // the answer and no further message is handled until then.
      answered.set_value((new BAlert("window_alert", "From the window", "Ok"))->Go());
    }
  });
  ASSERT_EQ(display().Click(id, "button"), B_OK);
  AlertState alert;
  ASSERT_TRUE(display().WaitForAlert(&alert));
  EXPECT_EQ(alert.title, "window_alert");
  EXPECT_EQ(display().Sync(id, 100000), B_TIMED_OUT) << "the window's thread waits in Go";
  ASSERT_EQ(display().AnswerAlert(alert.id, 0), B_OK);
  // The message is logged after its handler returns. Without this wait the log could be read
  // before the entry is there.
  Sync();
  EXPECT_EQ(answered.get_future().get(), 0);
  EXPECT_EQ(window->ReceivedCodes(), (std::vector<uint32>{TestWindow::kButton}));
  // The handler refers to the local promise, while the window lives on until TearDown, so it is
  // removed before the promise goes.
  window->SetOnMessage(nullptr);
}

// The application's end releases an alert that a window's thread waits in,
// so the window can end with it; until the next application starts, new
// alerts return at once.
TEST(AlertQuitTest, QuittingTheApplicationReleasesAlertsAndEndsWindows) {
  SetLaunchRoleForTesting(LaunchRole::kInProcess);
  auto app = std::make_unique<BApplication>("application/x-vnd.test-alerts");
  auto life = std::make_shared<TestWindowLife>();
  auto* window = new TestWindow(life);
  std::promise<int32> answered;
  window->SetOnMessage([&answered](BMessage* message) {
    if (message->what == TestWindow::kButton) {
      answered.set_value((new BAlert("left_open", "Nobody answers", "Ok"))->Go());
    }
  });
  const display_id id = window->DisplayId();
  window->Show();
  ASSERT_EQ(Display().Click(id, "button"), B_OK);
  // No alert state is wanted, just the certainty that the window's thread is waiting in Go before
  // the quit is posted.
  ASSERT_TRUE(Display().WaitForAlert(nullptr));

  // The quit is queued before Run starts, so Run finds it waiting. Run has a thread of its own so
  // that the test can limit the wait for its end.
  app->PostMessage(B_QUIT_REQUESTED);
  std::future<thread_id> run = std::async(std::launch::async, [&] { return app->Run(); });
  ASSERT_EQ(run.wait_for(kBound), std::future_status::ready) << "Run did not end";
  // A released alert gives -1, which cannot be mistaken for a button index.
  EXPECT_EQ(answered.get_future().get(), -1);
  // The window is deleted by now, so its fate is read from the life object and the window pointer
  // must not be used again.
  EXPECT_TRUE(life->destroyed);
  EXPECT_TRUE(Display().PendingAlerts().empty());
  EXPECT_FALSE(Display().IsShown(id));

  // Run has ended but the application object still exists: Go has to return -1 by itself, as
  // nobody answers this alert.
  std::future<int32> late = GoAsync(new BAlert("late", "After the end", "Ok"));
  ASSERT_EQ(late.wait_for(kBound), std::future_status::ready);
  EXPECT_EQ(late.get(), -1);
  // The old application is destroyed before the next one is built, so two never exist at once.
  app.reset();

  // A new application takes alerts again.
  BApplication next("application/x-vnd.test-alerts");
  std::future<int32> again = GoAsync(new BAlert("again", "Answer me", "Ok"));
  AlertState alert;
  ASSERT_TRUE(Display().WaitForAlert(&alert));
  EXPECT_EQ(alert.title, "again");
  ASSERT_EQ(Display().AnswerAlert(alert.id, 0), B_OK);
  EXPECT_EQ(again.get(), 0);
}

}  // namespace
