#include "platform/interface/fltk/notification/DesktopNotification.h"

#include <systemd/sd-bus.h>

#include <time.h>

#include <cstdint>
#include <cstring>
#include <utility>

#include "platform/interface/SessionBus.h"

namespace {

constexpr const char* kServer = "org.freedesktop.Notifications";
constexpr const char* kServerPath = "/org/freedesktop/Notifications";
constexpr int32_t kServerDecidesHowLong = -1;

uint64_t Now() {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<uint64_t>(now.tv_sec) * 1000000u + static_cast<uint64_t>(now.tv_nsec) / 1000u;
}

uint64_t Micros(std::chrono::milliseconds span) {
  return span.count() > 0 ? static_cast<uint64_t>(span.count()) * 1000u : 0;
}

// What the server said so far; set by the reply and the signals.
struct State {
  const std::string* actionKey = nullptr;
  bool answered = false;
  bool shown = false;
  uint32_t id = 0;
  std::string server;  // the unique name that answered
  bool ended = false;
  DesktopNotification::Outcome outcome = DesktopNotification::Outcome::kUnanswered;
};

int OnReply(sd_bus_message* reply, void* data, sd_bus_error*) {
  auto* state = static_cast<State*>(data);
  state->answered = true;
  state->shown = !sd_bus_message_is_method_error(reply, nullptr) &&
                 sd_bus_message_read(reply, "u", &state->id) >= 0;
  const char* sender = sd_bus_message_get_sender(reply);
  if (sender != nullptr) state->server = sender;
  return 0;
}

// A signal counts only from the server that took the message, about it: a
// signal sent to us directly passes any filter the bus applies.
bool IsAboutOurs(sd_bus_message* signal, const State& state, uint32_t id) {
  const char* sender = sd_bus_message_get_sender(signal);
  return state.shown && sender != nullptr && state.server == sender && id == state.id;
}

int OnActionInvoked(sd_bus_message* signal, void* data, sd_bus_error*) {
  auto* state = static_cast<State*>(data);
  uint32_t id = 0;
  const char* key = nullptr;
  if (sd_bus_message_read(signal, "us", &id, &key) < 0 || !IsAboutOurs(signal, *state, id))
    return 0;
  if (state->actionKey->empty() || *state->actionKey != key) return 0;
  state->ended = true;
  state->outcome = DesktopNotification::Outcome::kInvoked;
  return 0;
}

int OnClosed(sd_bus_message* signal, void* data, sd_bus_error*) {
  auto* state = static_cast<State*>(data);
  uint32_t id = 0;
  if (sd_bus_message_read(signal, "u", &id) < 0 || !IsAboutOurs(signal, *state, id)) return 0;
  state->ended = true;
  state->outcome = DesktopNotification::Outcome::kClosed;
  return 0;
}

// Runs the bus until done says so or until passes; false when the bus
// failed.
template <typename Done>
bool RunUntil(sd_bus* bus, uint64_t until, Done done) {
  while (!done()) {
    const int r = sd_bus_process(bus, nullptr);
    if (r < 0) return false;
    if (r > 0) continue;
    const uint64_t now = Now();
    if (now >= until) return true;
    if (sd_bus_wait(bus, until - now) < 0) return false;
  }
  return true;
}

}  // namespace

DesktopNotification::DesktopNotification(std::string application, std::string summary,
                                         std::string body)
    : fApplication(std::move(application)), fSummary(std::move(summary)), fBody(std::move(body)) {}

void DesktopNotification::SetAction(std::string key, std::string label) {
  fActionKey = std::move(key);
  fActionLabel = std::move(label);
}

bool DesktopNotification::Send(std::chrono::milliseconds timeout) const {
  return Deliver(timeout, false, {}) != Outcome::kNotShown;
}

DesktopNotification::Outcome DesktopNotification::SendAndFollow(
    std::chrono::milliseconds timeout, std::chrono::milliseconds followFor) const {
  return Deliver(timeout, true, followFor);
}

DesktopNotification::Outcome DesktopNotification::Deliver(
    std::chrono::milliseconds timeout, bool follow, std::chrono::milliseconds followFor) const {
  if (!HaveSessionBus()) return Outcome::kNotShown;
  sd_bus* bus = nullptr;
  if (sd_bus_open_user(&bus) < 0) return Outcome::kNotShown;
  State state;
  state.actionKey = &fActionKey;
  sd_bus_slot* invoked = nullptr;
  sd_bus_slot* closed = nullptr;
  sd_bus_message* call = nullptr;
  sd_bus_slot* slot = nullptr;
  // The signals are asked for before the message goes out (the bus takes a
  // connection's calls in order), so none about it can be missed.
  int r = 0;
  if (follow) {
    r = sd_bus_match_signal_async(bus, &invoked, kServer, kServerPath, kServer, "ActionInvoked",
                                  &OnActionInvoked, nullptr, &state);
    if (r >= 0) {
      r = sd_bus_match_signal_async(bus, &closed, kServer, kServerPath, kServer,
                                    "NotificationClosed", &OnClosed, nullptr, &state);
    }
  }
  // Notify(app_name, replaces_id, app_icon, summary, body, actions, hints,
  // expire_timeout); the answer is the message's id. The call is waited for
  // here, each wait bounded by what is left of the timeout (a bus that
  // never answers, even before it takes the connection, holds it no longer).
  if (r >= 0)
    r = sd_bus_message_new_method_call(bus, &call, kServer, kServerPath, kServer, "Notify");
  if (r >= 0) {
    r = sd_bus_message_append(call, "susss", fApplication.c_str(), uint32_t{0}, "",
                              fSummary.c_str(), fBody.c_str());
  }
  if (r >= 0 && fActionKey.empty()) r = sd_bus_message_append_strv(call, nullptr);
  if (r >= 0 && !fActionKey.empty())
    r = sd_bus_message_append(call, "as", 2, fActionKey.c_str(), fActionLabel.c_str());
  if (r >= 0) r = sd_bus_message_append(call, "a{sv}i", 0, kServerDecidesHowLong);
  if (r >= 0) r = sd_bus_call_async(bus, &slot, call, &OnReply, &state, 0);
  bool running = r >= 0 && RunUntil(bus, Now() + Micros(timeout), [&] { return state.answered; });
  Outcome outcome = state.shown ? Outcome::kUnanswered : Outcome::kNotShown;
  if (running && state.shown && follow) {
    running = RunUntil(bus, Now() + Micros(followFor), [&] { return state.ended; });
    outcome = state.ended ? state.outcome : running ? Outcome::kUnanswered : Outcome::kClosed;
  }
  sd_bus_slot_unref(slot);
  sd_bus_slot_unref(closed);
  sd_bus_slot_unref(invoked);
  sd_bus_message_unref(call);
  sd_bus_close_unref(bus);
  return outcome;
}
