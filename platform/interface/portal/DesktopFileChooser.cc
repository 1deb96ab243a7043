/*
 * Asks the desktop portal to show its file-opening dialog and blocks the calling thread until
 * there is an outcome. One Waiting on the stack ties the steps together: the call fills in who
 * took the request, and the two signal handlers then record either an answer or the loss of that
 * portal. The handlers run while the loop at the end processes the bus, so everything stays on the
 * caller's thread.
 */
#include "platform/interface/portal/DesktopFileChooser.h"

#include <unistd.h>

#include <cstdint>

#include "platform/interface/SessionBus.h"
#include "platform/interface/portal/PortalRequest.h"

namespace {

// State shared by the call and both handlers. handle and portal stay empty until the reply to
// OpenFile is read, and the handlers match signals against them.
struct Waiting {
  std::string token;
  std::string handle;
  std::string portal;  // the unique name that replied to OpenFile
  bool answered = false;
  bool portalGone = false;
  FileChoice choice;
};

int OnResponse(sd_bus_message* signal, void* data, sd_bus_error*) {
  auto* waiting = static_cast<Waiting*>(data);
  const char* path = sd_bus_message_get_path(signal);
  const char* sender = sd_bus_message_get_sender(signal);
  if (waiting->answered || path == nullptr || sender == nullptr || waiting->portal != sender ||
      !portal::PathIsRequest(path, waiting->handle, waiting->token)) {
    return 0;  // another request's, or not the portal's
  }
  // A code that cannot be read counts as 2, so it ends as a cancel rather than a choice.
  uint32_t response = 2;
  if (sd_bus_message_read(signal, "u", &response) < 0) response = 2;
  waiting->answered = true;
  if (response != portal::kChosen) {
    waiting->choice.outcome = FileChoice::kCancelled;
    return 0;
  }
  waiting->choice.outcome = FileChoice::kChosen;
  // The results follow the response code in the message, so they can only be read after it.
  waiting->choice.uris = portal::ReadChooserResults(signal).uris;
  return 0;
}

// The portal's name lost its owner: nobody will answer any more.
int OnOwnerChanged(sd_bus_message* signal, void* data, sd_bus_error*) {
  auto* waiting = static_cast<Waiting*>(data);
  const char* name = nullptr;
  const char* before = nullptr;
  const char* after = nullptr;
  if (sd_bus_message_read(signal, "sss", &name, &before, &after) < 0) return 0;
  // Compared with the old owner: the unique name that took the call is what disappears when that
  // portal exits.
  if (!waiting->portal.empty() && waiting->portal == before) waiting->portalGone = true;
  return 0;
}

// Sends OpenFile and waits for its reply, which names the request but carries no files. Returns a
// negative value on failure; each step runs only if those before it succeeded.
int Call(sd_bus* bus, const std::string& title, Waiting* waiting) {
  sd_bus_message* m = nullptr;
  int r = sd_bus_message_new_method_call(bus, &m, portal::kService, portal::kPath,
                                         portal::kFileChooser, "OpenFile");
  if (r >= 0) r = sd_bus_message_append(m, "ss", "", title.c_str());
  if (r >= 0) r = sd_bus_message_open_container(m, 'a', "{sv}");
  if (r >= 0) {
    r = portal::AppendOption(m, "handle_token", "s",
                             [&] { return sd_bus_message_append(m, "s", waiting->token.c_str()); });
  }
  if (r >= 0) {
    r = portal::AppendOption(m, "multiple", "b", [&] { return sd_bus_message_append(m, "b", 1); });
  }
  if (r >= 0) r = sd_bus_message_close_container(m);
  sd_bus_message* reply = nullptr;
  if (r >= 0) r = sd_bus_call(bus, m, 0, nullptr, &reply);
  sd_bus_message_unref(m);
  const char* handle = nullptr;
  const char* sender = reply != nullptr ? sd_bus_message_get_sender(reply) : nullptr;
  if (r >= 0 && (sd_bus_message_read(reply, "o", &handle) < 0 || sender == nullptr)) r = -1;
  if (r >= 0) {
    // handle and sender point into the reply, so they are copied before it is released.
    waiting->handle = handle;
    waiting->portal = sender;
  }
  sd_bus_message_unref(reply);
  return r;
}

}  // namespace

FileChoice ChooseFilesOnDesktop(const std::string& title) {
  if (!HaveSessionBus()) return {};
  sd_bus* bus = nullptr;
  if (sd_bus_open_user(&bus) < 0) return {};
  Waiting waiting;
  // Process 4321 asks with "open_4321".
  waiting.token = "open_" + std::to_string(getpid());
  // Both matches are in place before the call, so no answer can pass by.
  int r = sd_bus_match_signal(bus, nullptr, portal::kService, nullptr, portal::kRequest,
                              "Response", OnResponse, &waiting);
  if (r >= 0) {
    r = sd_bus_match_signal(bus, nullptr, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                            "org.freedesktop.DBus", "NameOwnerChanged", OnOwnerChanged, &waiting);
  }
  if (r >= 0) r = Call(bus, title, &waiting);
  // Signals that came while the call waited for its reply are queued and
  // handled here, now that the portal's name is known.
  while (r >= 0 && !waiting.answered && !waiting.portalGone) {
    // A positive result means something was processed and more may be queued, so the loop waits
    // only on 0.
    r = sd_bus_process(bus, nullptr);
    if (r == 0) r = sd_bus_wait(bus, UINT64_MAX);
  }
  // The matches hold a pointer to waiting, so the bus is closed before it goes out of scope.
  sd_bus_flush_close_unref(bus);
  return waiting.answered ? waiting.choice : FileChoice{};
}
