// DesktopNotification: one message in the desktop's notification area,
// sent to the notification server (org.freedesktop.Notifications) on the
// session bus through sd-bus, with at most one action the user may invoke.
//
// Send connects, asks the server to show the message and waits, at most
// timeout, for its answer; it is for moments when nothing else runs (the
// program failing to start, a process of its own), never for the display
// thread. No session bus, no server, a refusal or no answer in time: false,
// and nothing shown. Holds no connection between calls.
//
// SendAndFollow does the same, then stays for at most followFor to learn
// what becomes of the message: kInvoked when the user chose the action,
// kClosed when the server closed it (or the bus went away), kNotShown when
// Send would have said false, kUnanswered when followFor ran out. Only the
// server's own signals about this message count; a signal from anyone else
// is dropped. Any thread; one call at a time per object.
#pragma once

#include <chrono>
#include <string>

class DesktopNotification {
 public:
  enum class Outcome { kNotShown, kInvoked, kClosed, kUnanswered };

  DesktopNotification(std::string application, std::string summary, std::string body);

  // The one action, shown as label; its key is what the server reports.
  void SetAction(std::string key, std::string label);

  bool Send(std::chrono::milliseconds timeout) const;
  Outcome SendAndFollow(std::chrono::milliseconds timeout,
                        std::chrono::milliseconds followFor) const;

 private:
  Outcome Deliver(std::chrono::milliseconds timeout, bool follow,
                  std::chrono::milliseconds followFor) const;

  std::string fApplication;  // the sender's name, as the server lists it
  std::string fSummary;
  std::string fBody;
  std::string fActionKey;  // "" for none
  std::string fActionLabel;
};
