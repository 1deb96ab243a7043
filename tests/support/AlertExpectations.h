// The alerts of a run on the headless display: answering them as a user who
// takes each one's default (its last button), and the checks the writer's
// tests make on them.
// For tests that link the headless display; header-only. The calls run on
// the test's thread while the code under test runs on another.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "platform/interface/DisplayState.h"
#include "platform/interface/headless/HeadlessDisplay.h"

// The writer's two alerts, and the question "Go!" asks before it replaces
// a file.
inline constexpr char kCreateFail[] = "outfile_create_fail";
inline constexpr char kWriteFail[] = "outfile_write_fail";
inline constexpr char kReplaceQuestion[] = "outfile_exists_alert";

// Answers every alert shown with its default button (Replace for the
// question, the one button of the writer's alerts) until done() holds or the
// bound has passed; the alerts in the order shown. The caller checks done()
// to tell a run that ended from one that ran out of time.
template <typename Done>
std::vector<AlertState> AnswerAlertsUntil(Done&& done, std::chrono::milliseconds bound) {
  std::vector<AlertState> shown;
  const auto deadline = std::chrono::steady_clock::now() + bound;
  while (!done() && std::chrono::steady_clock::now() < deadline) {
    AlertState alert;
    if (HeadlessDisplay::Get().WaitForAlert(&alert, 20000)) {
      shown.push_back(alert);
      const int32 last = static_cast<int32>(alert.buttons.size()) - 1;
      EXPECT_EQ(HeadlessDisplay::Get().AnswerAlert(alert.id, last), B_OK);
    }
  }
  return shown;
}

// No alert at all.
inline void ExpectNoAlert(const std::vector<AlertState>& alerts) {
  EXPECT_TRUE(alerts.empty()) << alerts.front().title;
}

// The alerts after the replace question, which must come first.
inline std::vector<AlertState> AfterReplaceQuestion(const std::vector<AlertState>& alerts) {
  if (alerts.empty() || alerts[0].title != kReplaceQuestion) {
    ADD_FAILURE() << "no replace question first";
    return alerts;
  }
  return {alerts.begin() + 1, alerts.end()};
}

// Just the writer's alert of that title (kCreateFail or kWriteFail), with its
// text (the usual one when text is null), its one button and its look; with
// a null title, no alert at all.
inline void ExpectWriterAlert(const std::vector<AlertState>& alerts, const char* title,
                              const char* text = nullptr) {
  if (title == nullptr) {
    ExpectNoAlert(alerts);
    return;
  }
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_EQ(alerts[0].title, title);
  if (text != nullptr) {
    EXPECT_EQ(alerts[0].text, text);
  } else {
    EXPECT_EQ(alerts[0].text, std::string(title) == kCreateFail
                                  ? "File could not be created"
                                  : "File could not be written completely");
  }
  EXPECT_EQ(alerts[0].buttons, std::vector<std::string>{"Hm..."});
  EXPECT_EQ(alerts[0].width, B_WIDTH_AS_USUAL);
  EXPECT_EQ(alerts[0].spacing, B_OFFSET_SPACING);
  EXPECT_EQ(alerts[0].type, B_WARNING_ALERT);
}
