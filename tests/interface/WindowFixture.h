// A fixture that shows a TestWindow on the headless display and makes sure
// it is gone (deleted) when the test ends.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

#include "platform/interface/headless/HeadlessDisplay.h"
#include "tests/interface/TestWindow.h"
#include "tests/support/WaitUntil.h"

class WindowFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    life = std::make_shared<TestWindowLife>();
    window = new TestWindow(life);
    id = window->DisplayId();
    window->Show();
    ASSERT_NE(display().WaitForWindow("Test window"), 0u);
  }

  void TearDown() override {
    if (!life->destroyed) {
      window->allowQuit = true;
      display().CloseWindow(id);
    }
    EXPECT_TRUE(WaitDestroyed());
  }

  static HeadlessDisplay& display() { return HeadlessDisplay::Get(); }

  // Waits until every message queued so far is handled.
  void Sync() { ASSERT_EQ(display().Sync(id), B_OK); }

  ViewState View(const char* name) {
    ViewState state;
    EXPECT_TRUE(display().GetView(id, name, &state)) << name;
    return state;
  }

  // The selection the display shows for a list.
  std::vector<bool> Selection(const char* list) {
    std::vector<bool> selected;
    for (const ListItemState& item : View(list).items) selected.push_back(item.selected);
    return selected;
  }

  // Bounded wait for the window's deletion.
  bool WaitDestroyed() {
    return WaitUntil([this] { return life->destroyed.load(); }, std::chrono::seconds(5),
                     std::chrono::milliseconds(1));
  }

  std::shared_ptr<TestWindowLife> life;
  TestWindow* window = nullptr;
  display_id id = 0;
};
