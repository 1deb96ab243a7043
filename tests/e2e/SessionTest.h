// A test of the real image in a session of its own (TabulantSession) on an
// X server of its own (XServer): both must be ready, and the instance must
// have written nothing to standard error when the test ends.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/e2e/TabulantSession.h"
#include "tests/support/XServer.h"

class SessionTest : public ::testing::Test {
 protected:
  // screen: the X screen's size and depth, as Xvfb takes it.
  explicit SessionTest(const std::string& screen = "1024x768x24")
      : screen_(screen), session_(TABULANT_PATH, TBT_ATTR_PATH, screen_.Display()) {}

  void SetUp() override {
    ASSERT_TRUE(screen_.Ready()) << "Xvfb did not start";
    ASSERT_TRUE(session_.Ready()) << "no temporary folder";
  }

  void TearDown() override { EXPECT_EQ(session_.ErrorOutput(), ""); }

  // Runs the image on the session's files, in this order; its window, or 0.
  WindowId Open(const std::vector<std::string>& names) {
    std::vector<std::string> paths;
    for (const std::string& name : names) paths.push_back(session_.PathOf(name));
    EXPECT_EQ(session_.Launch(paths), 0) << session_.ErrorOutput();
    return screen_.WaitForWindow("Tabulant");
  }

  XServer screen_;
  TabulantSession session_;
};
