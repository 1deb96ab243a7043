// DesktopNotification: one message in the desktop's notification area,
// sent to the notification server (org.freedesktop.Notifications) on the
// session bus through sd-bus.
//
// Send connects, asks the server to show the message and waits, at most
// timeout, for its answer; it is for moments when nothing else runs (the
// program failing to start), never for the display thread. No session bus,
// no server, a refusal or no answer in time: false, and nothing shown. Holds
// no connection between calls. Any thread.
#pragma once

#include <chrono>
#include <string>

class DesktopNotification {
 public:
  DesktopNotification(std::string application, std::string summary, std::string body);

  bool Send(std::chrono::milliseconds timeout) const;

 private:
  std::string fApplication;  // the sender's name, as the server lists it
  std::string fSummary;
  std::string fBody;
};
