// A small window for the interface kit's tests: two groups of radio
// buttons, a button, a check box, two text controls, two lists and a
// string view, with a log of every message the window receives. The
// "multi" list's InitiateDrag hook records its call and answers true.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/interface/BListItem.h"
#include "platform/interface/BWindow.h"

// What outlives the window: whether it was deleted, and the list items,
// which the window does not own.
struct TestWindowLife {
  std::atomic<bool> destroyed{false};
  std::vector<std::unique_ptr<BListItem>> items;
  // What the "multi" list's InitiateDrag hook was called with.
  std::atomic<int> drags{0};
  std::atomic<int32> dragIndex{-1};
  std::atomic<bool> dragWasSelected{false};
};

class TestWindow : public BWindow {
 public:
  // Codes the controls send.
  static constexpr uint32 kButton = 'tbut';
  static constexpr uint32 kCheck = 'tchk';
  static constexpr uint32 kRadio1 = 'trd1';
  static constexpr uint32 kRadio2 = 'trd2';
  static constexpr uint32 kRadio3 = 'trd3';
  static constexpr uint32 kField = 'tfld';
  static constexpr uint32 kOther = 'toth';
  static constexpr uint32 kInvoked = 'tinv';

  explicit TestWindow(std::shared_ptr<TestWindowLife> life);
  ~TestWindow() override;

  void MessageReceived(BMessage* message) override;
  bool QuitRequested() override;

  // Runs on the window's thread for each message the window receives,
  // before it is logged.
  void SetOnMessage(std::function<void(BMessage*)> handler);
  // Copies of the messages received so far.
  std::vector<BMessage> Received() const;
  std::vector<uint32> ReceivedCodes() const;

  std::atomic<bool> allowQuit{true};
  std::atomic<int> quitRequests{0};

 private:
  std::shared_ptr<TestWindowLife> fLife;
  mutable std::mutex fLogLock;
  std::vector<BMessage> fLog;
  std::function<void(BMessage*)> fOnMessage;
};
