#include "platform/interface/portal/DesktopSaveDialog.h"

#include <poll.h>
#include <time.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

#include "platform/interface/FileTypeEnding.h"
#include "platform/interface/SessionBus.h"
#include "platform/interface/portal/PortalRequest.h"
#include "platform/storage/FileUri.h"

namespace {

using portal::AppendOption;
using portal::kChosen;
using portal::kFileChooser;
using portal::kRequest;
constexpr const char* kPortal = portal::kService;
constexpr const char* kPortalPath = portal::kPath;
// Enough to drain a burst; what is left waits for the next turn of the loop.
constexpr int kMaxRounds = 64;

uint64_t MonotonicMicroseconds() {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<uint64_t>(now.tv_sec) * 1000000u + static_cast<uint64_t>(now.tv_nsec) / 1000u;
}

// One filter of the dialog: its label and glob patterns, "(sa(us))".
int AppendFilter(sd_bus_message* m, const std::string& label,
                 const std::vector<std::string>& endings) {
  int r = sd_bus_message_open_container(m, 'r', "sa(us)");
  if (r >= 0) r = sd_bus_message_append(m, "s", label.c_str());
  if (r >= 0) r = sd_bus_message_open_container(m, 'a', "(us)");
  // Kind 0: a glob pattern. A type without endings matches every name.
  if (r >= 0 && endings.empty()) r = sd_bus_message_append(m, "(us)", 0u, "*");
  for (size_t i = 0; r >= 0 && i < endings.size(); i++) {
    r = sd_bus_message_append(m, "(us)", 0u, ("*" + endings[i]).c_str());
  }
  if (r >= 0) r = sd_bus_message_close_container(m);
  if (r >= 0) r = sd_bus_message_close_container(m);
  return r;
}

int AppendFilters(sd_bus_message* m, const std::vector<FilePanelFileType>& types) {
  int r = sd_bus_message_open_container(m, 'a', "(sa(us))");
  if (r >= 0) r = AppendFilter(m, kAllFilesLabel, {});
  for (size_t i = 0; r >= 0 && i < types.size(); i++) {
    r = AppendFilter(m, types[i].label, types[i].endings);
  }
  if (r >= 0) r = sd_bus_message_close_container(m);
  return r;
}

// The name with the chosen type's ending (all files: as chosen).
std::string NameForType(const std::string& name, const FilePanelFileType* type) {
  return type == nullptr ? name : NameWithTypeEnding(name, *type);
}

}  // namespace

struct DesktopSaveDialog::Open {
  DesktopSaveDialog* owner = nullptr;
  display_id panel = 0;
  std::string token;   // the handle_token: the last part of the request's path
  std::string handle;  // the request's path, once the portal has said it
  std::string portal;   // the unique bus name that answered SaveFile
  sd_bus_slot* call = nullptr;
  // Responses that came before the reply to SaveFile, held until the reply
  // says who the portal is (referenced).
  std::vector<sd_bus_message*> early;
  std::vector<FilePanelFileType> fileTypes;
  Answer answer;
  std::function<void()> fallback;
  ~Open() {
    sd_bus_slot_unref(call);
    for (sd_bus_message* each : early) sd_bus_message_unref(each);
  }
};

bool SaveTargetFromUri(const std::string& uri, std::string* folder, std::string* name) {
  std::string path = PathFromFileUri(uri);
  size_t slash = path.rfind('/');
  if (path.empty() || path.find('\0') != std::string::npos || slash == std::string::npos ||
      slash + 1 == path.size()) {
    return false;
  }
  *folder = slash == 0 ? "/" : path.substr(0, slash);
  *name = path.substr(slash + 1);
  return true;
}

DesktopSaveDialog::DesktopSaveDialog(const BusLoopMaker& loop) : fLoop(loop([this] { Pump(); })) {}

DesktopSaveDialog::~DesktopSaveDialog() {
  // Nothing is answered any more: the dialogs are only taken down.
  for (const auto& [panel, open] : fOpen) SendClose(*open);
  fOpen.clear();
  // No wait on the bus here: the Close calls went out as they were sent
  // unless the socket was full, and whatever the socket takes now is written
  // without blocking.
  for (int round = 0; fBus != nullptr && round < kMaxRounds; round++) {
    if (sd_bus_process(fBus, nullptr) <= 0) break;
  }
  Disconnect();
}

void DesktopSaveDialog::SendClose(const Open& open) {
  if (fBus == nullptr || open.handle.empty()) return;
  sd_bus_call_method_async(fBus, nullptr, kPortal, open.handle.c_str(), kRequest, "Close", nullptr,
                           nullptr, "");
}

bool DesktopSaveDialog::Connect() {
  if (fBus != nullptr) return true;
  if (!HaveSessionBus() || sd_bus_open_user(&fBus) < 0) {
    fBus = nullptr;
    return false;
  }
  // Every answer comes as a Response signal on the request's own path, from
  // the portal (the bus filters by the name; OnResponse checks the sender of
  // each, as a signal sent to us directly passes any filter).
  if (sd_bus_match_signal_async(fBus, &fResponses, kPortal, nullptr, kRequest, "Response",
                                &DesktopSaveDialog::OnResponse, nullptr, this) < 0) {
    Disconnect();
    return false;
  }
  return true;
}

void DesktopSaveDialog::Disconnect() {
  fLoop->Stop();
  fResponses = sd_bus_slot_unref(fResponses);
  for (auto& [panel, open] : fOpen) open->call = sd_bus_slot_unref(open->call);
  if (fBus != nullptr) fBus = sd_bus_close_unref(fBus);
}

bool DesktopSaveDialog::Ask(display_id panel, const SaveDialogRequest& request, Answer answer,
                            std::function<void()> fallback) {
  if (!Connect()) return false;
  auto open = std::make_unique<Open>();
  open->owner = this;
  open->panel = panel;
  open->token = "save_" + std::to_string(getpid()) + "_" + std::to_string(++fNextToken);
  open->fileTypes = request.fileTypes;
  open->answer = std::move(answer);
  open->fallback = std::move(fallback);

  sd_bus_message* m = nullptr;
  int r = sd_bus_message_new_method_call(fBus, &m, kPortal, kPortalPath, kFileChooser, "SaveFile");
  if (r >= 0)
    r = sd_bus_message_append(m, "ss", request.parentWindow.c_str(), request.title.c_str());
  if (r >= 0) r = sd_bus_message_open_container(m, 'a', "{sv}");
  if (r >= 0) {
    r = AppendOption(m, "handle_token", "s",
                     [&] { return sd_bus_message_append(m, "s", open->token.c_str()); });
  }
  if (r >= 0) r = AppendOption(m, "modal", "b", [&] { return sd_bus_message_append(m, "b", 0); });
  if (r >= 0 && !request.folder.empty()) {
    // A byte string that ends in its NUL.
    r = AppendOption(m, "current_folder", "ay", [&] {
      return sd_bus_message_append_array(m, 'y', request.folder.c_str(), request.folder.size() + 1);
    });
  }
  if (r >= 0 && !request.fileTypes.empty()) {
    r = AppendOption(m, "filters", "a(sa(us))",
                     [&] { return AppendFilters(m, request.fileTypes); });
    if (r >= 0) {
      r = AppendOption(m, "current_filter", "(sa(us))",
                       [&] { return AppendFilter(m, kAllFilesLabel, {}); });
    }
  }
  if (r >= 0) r = sd_bus_message_close_container(m);
  if (r >= 0)
    r = sd_bus_call_async(fBus, &open->call, m, &DesktopSaveDialog::OnReply, open.get(), 0);
  sd_bus_message_unref(m);
  if (r < 0) return false;
  fOpen[panel] = std::move(open);
  Pump();
  return true;
}

void DesktopSaveDialog::Close(display_id panel) {
  auto found = fOpen.find(panel);
  if (found == fOpen.end()) return;
  SendClose(*found->second);
  fOpen.erase(found);
  Pump();
}

void DesktopSaveDialog::Finish(display_id panel, const char* folder, const char* name,
                               bool nameChanged, bool failed) {
  auto found = fOpen.find(panel);
  if (found == fOpen.end()) return;
  std::unique_ptr<Open> open = std::move(found->second);
  fOpen.erase(found);
  if (failed) {
    if (open->fallback) open->fallback();
  } else if (open->answer) {
    open->answer(folder, name, nameChanged);
  }
}

int DesktopSaveDialog::OnReply(sd_bus_message* reply, void* data, sd_bus_error*) {
  auto* open = static_cast<Open*>(data);
  DesktopSaveDialog* self = open->owner;
  const char* handle = nullptr;
  const char* portal = sd_bus_message_get_sender(reply);
  if (sd_bus_message_is_method_error(reply, nullptr) ||
      sd_bus_message_read(reply, "o", &handle) < 0 || portal == nullptr) {
    self->Finish(open->panel, nullptr, nullptr, false, true);
    return 0;
  }
  open->handle = handle;
  open->portal = portal;
  // The answers that came first count when the portal sent them.
  const display_id panel = open->panel;
  std::vector<sd_bus_message*> early;
  early.swap(open->early);
  for (sd_bus_message* signal : early) {
    if (self->fOpen.count(panel) != 0) self->Respond(panel, signal);
    sd_bus_message_unref(signal);
  }
  return 0;
}

int DesktopSaveDialog::OnResponse(sd_bus_message* signal, void* data, sd_bus_error*) {
  auto* self = static_cast<DesktopSaveDialog*>(data);
  const std::string path =
      sd_bus_message_get_path(signal) != nullptr ? sd_bus_message_get_path(signal) : "";
  // The request's path ends in our token; the portal may answer before its
  // reply to SaveFile has come.
  Open* open = nullptr;
  for (const auto& [panel, each] : self->fOpen) {
    if (portal::PathIsRequest(path, each->handle, each->token)) open = each.get();
  }
  if (open == nullptr) return 0;
  if (open->portal.empty()) {
    open->early.push_back(sd_bus_message_ref(signal));
    return 0;
  }
  self->Respond(open->panel, signal);
  return 0;
}

void DesktopSaveDialog::Respond(display_id panel, sd_bus_message* signal) {
  auto found = fOpen.find(panel);
  if (found == fOpen.end()) return;
  const char* sender = sd_bus_message_get_sender(signal);
  if (sender == nullptr || found->second->portal != sender) return;  // not the portal's
  uint32_t response = 2;
  if (sd_bus_message_read(signal, "u", &response) < 0) response = 2;
  if (response != kChosen) {
    Finish(panel, nullptr, nullptr, false, false);
    return;
  }
  const portal::ChooserResults results = portal::ReadChooserResults(signal);
  const std::string uri = results.uris.empty() ? "" : results.uris.front();
  const std::string& filter = results.filterLabel;
  std::string folder;
  std::string name;
  if (!SaveTargetFromUri(uri, &folder, &name)) {
    Finish(panel, nullptr, nullptr, false, true);
    return;
  }
  const std::string typed = NameForType(name, FileTypeLabelled(found->second->fileTypes, filter));
  Finish(panel, folder.c_str(), typed.c_str(), typed != name, false);
}

void DesktopSaveDialog::Pump() {
  if (fBus == nullptr) return;
  for (int round = 0; round < kMaxRounds; round++) {
    int r = sd_bus_process(fBus, nullptr);
    if (r < 0) {
      // The bus is gone: every open dialog falls back, the next Ask connects
      // again.
      Disconnect();
      std::vector<display_id> panels;
      for (const auto& [panel, open] : fOpen) panels.push_back(panel);
      for (display_id panel : panels) Finish(panel, nullptr, nullptr, false, true);
      return;
    }
    if (r == 0) break;
  }
  if (fBus != nullptr) Watch();
}

void DesktopSaveDialog::Watch() {
  int events = sd_bus_get_events(fBus);
  double seconds = -1;
  uint64_t until = 0;
  if (sd_bus_get_timeout(fBus, &until) >= 0 && until != UINT64_MAX) {
    uint64_t now = MonotonicMicroseconds();
    seconds = until > now ? static_cast<double>(until - now) / 1e6 : 0.0;
  }
  fLoop->Watch(sd_bus_get_fd(fBus), events > 0 && (events & POLLOUT), seconds);
}
