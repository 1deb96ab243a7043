#include "platform/interface/fltk/notification/DesktopNotification.h"

#include <systemd/sd-bus.h>

#include <time.h>

#include <cstdint>
#include <utility>

#include "platform/interface/fltk/SessionBus.h"

namespace {

constexpr const char* kServer = "org.freedesktop.Notifications";
constexpr const char* kServerPath = "/org/freedesktop/Notifications";
constexpr int32_t kServerDecidesHowLong = -1;

uint64_t Now() {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<uint64_t>(now.tv_sec) * 1000000u + static_cast<uint64_t>(now.tv_nsec) / 1000u;
}

// Whether the server took the message; set by the reply.
struct Outcome {
  bool answered = false;
  bool shown = false;
};

int OnReply(sd_bus_message* reply, void* data, sd_bus_error*) {
  auto* outcome = static_cast<Outcome*>(data);
  outcome->answered = true;
  uint32_t id = 0;
  outcome->shown = !sd_bus_message_is_method_error(reply, nullptr) &&
                   sd_bus_message_read(reply, "u", &id) >= 0;
  return 0;
}

}  // namespace

DesktopNotification::DesktopNotification(std::string application, std::string summary,
                                         std::string body)
    : fApplication(std::move(application)), fSummary(std::move(summary)), fBody(std::move(body)) {}

bool DesktopNotification::Send(std::chrono::milliseconds timeout) const {
  if (!HaveSessionBus()) return false;
  sd_bus* bus = nullptr;
  if (sd_bus_open_user(&bus) < 0) return false;
  const uint64_t until = Now() + static_cast<uint64_t>(timeout.count()) * 1000u;
  sd_bus_message* call = nullptr;
  sd_bus_slot* slot = nullptr;
  Outcome outcome;
  // Notify(app_name, replaces_id, app_icon, summary, body, actions, hints,
  // expire_timeout); the answer is the message's id. The call is waited for
  // here, each wait bounded by what is left of the timeout (a bus that
  // never answers, even before it takes the connection, holds it no longer).
  int r = sd_bus_message_new_method_call(bus, &call, kServer, kServerPath, kServer, "Notify");
  if (r >= 0) {
    r = sd_bus_message_append(call, "susss", fApplication.c_str(), uint32_t{0}, "",
                              fSummary.c_str(), fBody.c_str());
  }
  if (r >= 0) r = sd_bus_message_append_strv(call, nullptr);
  if (r >= 0) r = sd_bus_message_append(call, "a{sv}i", 0, kServerDecidesHowLong);
  if (r >= 0) r = sd_bus_call_async(bus, &slot, call, &OnReply, &outcome, 0);
  while (r >= 0 && !outcome.answered) {
    r = sd_bus_process(bus, nullptr);
    if (r != 0) continue;
    const uint64_t now = Now();
    if (now >= until) break;
    r = sd_bus_wait(bus, until - now);
  }
  sd_bus_slot_unref(slot);
  sd_bus_message_unref(call);
  sd_bus_close_unref(bus);
  return outcome.shown;
}
