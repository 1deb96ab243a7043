/*
 * Builds a window with a fixed set of controls and logs the messages it receives, for a test to
 * read from another thread. The constructor makes the view tree and fills the lists with items
 * that the shared life object owns. MessageReceived calls the handler a test has set and then
 * appends a copy of the message; one lock guards both handler and log. The destructor marks the
 * life object, which a test holding it can still read afterwards.
 */
#include "tests/interface/TestWindow.h"

#include "platform/interface/BBox.h"
#include "platform/interface/BButton.h"
#include "platform/interface/BCheckBox.h"
#include "platform/interface/BListView.h"
#include "platform/interface/BRadioButton.h"
#include "platform/interface/BStringItem.h"
#include "platform/interface/BStringView.h"
#include "platform/interface/BTextControl.h"

namespace {

class DragRecordingList : public BListView {
 public:
  DragRecordingList(BRect frame, const char* name, TestWindowLife* life)
      : BListView(frame, name, B_MULTIPLE_SELECTION_LIST), fLife(life) {}

  bool InitiateDrag(BPoint, int32 index, bool wasSelected) override {
    fLife->dragIndex = index;
    fLife->dragWasSelected = wasSelected;
    // The counter is raised last, so a thread that sees it change also sees the index and
    // selection of that drag.
    ++fLife->drags;
    return true;
  }

 private:
  TestWindowLife* fLife;
};

}  // namespace

// Tree order, which is also the Tab order of the navigable views:
// main: groupA (radio1, radio2), groupB (radio3), caption, button, check,
// field, other, multi, single.
TestWindow::TestWindow(std::shared_ptr<TestWindowLife> life)
    : BWindow(BRect(100, 40, 400, 340), "Test window", B_TITLED_WINDOW,
              B_NOT_RESIZABLE | B_NOT_ZOOMABLE),
      fLife(std::move(life)) {
  auto* main = new BView(Bounds(), "main", B_FOLLOW_ALL_SIDES, B_WILL_DRAW);
  AddChild(main);

  auto* groupA = new BBox(BRect(5, 5, 145, 65), "groupA");
  main->AddChild(groupA);
  auto* radio1 = new BRadioButton(BRect(5, 10, 100, 30), "radio1", "One", new BMessage(kRadio1));
  radio1->SetValue(B_CONTROL_ON);
  groupA->AddChild(radio1);
  groupA->AddChild(new BRadioButton(BRect(5, 35, 100, 55), "radio2", "Two",
                                    new BMessage(kRadio2)));
  auto* groupB = new BBox(BRect(150, 5, 295, 65), "groupB");
  main->AddChild(groupB);
  auto* radio3 =
      new BRadioButton(BRect(5, 10, 100, 30), "radio3", "Three", new BMessage(kRadio3));
  radio3->SetValue(B_CONTROL_ON);
  groupB->AddChild(radio3);

  main->AddChild(new BStringView(BRect(5, 70, 100, 85), "caption", "Caption"));
  main->AddChild(new BButton(BRect(5, 90, 80, 110), "button", "Press", new BMessage(kButton)));
  main->AddChild(
      new BCheckBox(BRect(90, 90, 200, 110), "check", "Check", new BMessage(kCheck)));
  auto* field =
      new BTextControl(BRect(5, 115, 200, 135), "field", "Field:", "", new BMessage(kField));
  field->SetDivider(50);
  main->AddChild(field);
  main->AddChild(
      new BTextControl(BRect(5, 140, 200, 160), "other", "Other:", "x", new BMessage(kOther)));

  auto* multi = new DragRecordingList(BRect(5, 165, 140, 290), "multi", fLife.get());
  auto* single = new BListView(BRect(150, 165, 285, 290), "single");
  for (const char* name : {"a", "b", "c", "d"}) {
    // Each list gets its own items, stored alternately: items[2] is the b of multi and items[3]
    // the b of single. The cast gives both pointers one type, which the braced list needs.
    for (BListView* list : {static_cast<BListView*>(multi), single}) {
      fLife->items.push_back(std::make_unique<BStringItem>(name));
      list->AddItem(fLife->items.back().get());
    }
  }
  main->AddChild(multi);
  main->AddChild(single);
  multi->SetInvocationMessage(new BMessage(kInvoked));
}

TestWindow::~TestWindow() { fLife->destroyed = true; }

void TestWindow::MessageReceived(BMessage* message) {
  std::function<void(BMessage*)> handler;
  {
    std::lock_guard<std::mutex> hold(fLogLock);
    // The copy is called after the lock is released, so a handler may itself call Received or
    // SetOnMessage, or block for long, without holding up other threads that need the lock.
    handler = fOnMessage;
  }
  if (handler) handler(message);
  // The entry is added after the handler returns, so a message whose handler is still blocked is
  // not in the log yet.
  std::lock_guard<std::mutex> hold(fLogLock);
  fLog.push_back(*message);
}

bool TestWindow::QuitRequested() {
  ++quitRequests;
  return allowQuit;
}

// Passing nullptr turns the handler off. A call already under way uses its own copy, so what a
// handler captures must outlive that call.
void TestWindow::SetOnMessage(std::function<void(BMessage*)> handler) {
  std::lock_guard<std::mutex> hold(fLogLock);
  fOnMessage = std::move(handler);
}

std::vector<BMessage> TestWindow::Received() const {
  std::lock_guard<std::mutex> hold(fLogLock);
  return fLog;
}

std::vector<uint32> TestWindow::ReceivedCodes() const {
  std::vector<uint32> codes;
  for (const BMessage& message : Received()) codes.push_back(message.what);
  return codes;
}
