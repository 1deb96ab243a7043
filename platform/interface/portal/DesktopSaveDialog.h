// DesktopSaveDialog: the desktop's own save dialog (with its places,
// bookmarks and recent folders), asked for through the file chooser of the
// desktop portal (org.freedesktop.portal.FileChooser.SaveFile) on the
// session bus.
//
// The bus connection is sd-bus's, served inside the display's event loop by
// its file descriptor and timeout through the BusLoop it is given: no call
// ever waits for the bus. Each Ask opens one non-modal dialog for the given parent window
// ("x11:XID"), titled and starting in the given folder; several may be open
// at once. When the user saves, answer gets the chosen folder and name;
// when the dialog ends otherwise (Cancel, Escape, its close box), answer
// gets two nulls. When the user chose one of the request's file types and
// the name lacks its ending, the name gets it (FileTypeEnding.h) and answer
// is told that it changed: the dialog asked about replacing the name as
// chosen, not this one, and nothing here looks at the file system. When no
// dialog could be shown (no session bus, no portal
// service, the call refused, an answer that is no local file), fallback is
// called instead, once, and the caller shows a dialog of its own. Only the
// portal that took the call answers it: a Response from any other sender is
// dropped. Close takes a dialog down without an answer. Nothing here waits
// on the bus, the destructor included. The loop's thread only.
#pragma once

#include <systemd/sd-bus.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/interface/DisplayState.h"
#include "platform/interface/portal/BusLoop.h"

struct SaveDialogRequest {
  std::string parentWindow;  // "x11:XID" (hexadecimal), or "" for none
  std::string title;
  std::string folder;  // host path of the folder to start in
  // Offered as the dialog's filters after "All files" (the one chosen at
  // first); the one chosen gives the saved name its ending.
  std::vector<FilePanelFileType> fileTypes;
};

class DesktopSaveDialog {
 public:
  using Answer = std::function<void(const char* folder, const char* name, bool nameChanged)>;

  explicit DesktopSaveDialog(const BusLoopMaker& loop);
  ~DesktopSaveDialog();  // closes the open dialogs and the connection
  DesktopSaveDialog(const DesktopSaveDialog&) = delete;
  DesktopSaveDialog& operator=(const DesktopSaveDialog&) = delete;

  // False at once (and neither function is called) when there is no session
  // bus to ask on.
  bool Ask(display_id panel, const SaveDialogRequest& request, Answer answer,
           std::function<void()> fallback);
  bool IsOpen(display_id panel) const { return fOpen.count(panel) != 0; }
  void Close(display_id panel);

 private:
  struct Open;

  bool Connect();
  void SendClose(const Open& open);
  void Disconnect();
  void Pump();
  void Watch();
  // Takes the dialog out of the open ones, then answers (or falls back).
  void Finish(display_id panel, const char* folder, const char* name, bool nameChanged,
              bool failed);
  // Answers the dialog from a Response the portal sent; drops any other.
  void Respond(display_id panel, sd_bus_message* signal);
  static int OnReply(sd_bus_message* reply, void* open, sd_bus_error* error);
  static int OnResponse(sd_bus_message* signal, void* self, sd_bus_error* error);

  std::unique_ptr<BusLoop> fLoop;
  sd_bus* fBus = nullptr;
  sd_bus_slot* fResponses = nullptr;
  uint64_t fNextToken = 0;
  std::map<display_id, std::unique_ptr<Open>> fOpen;
};

// The folder and the name that a portal's answer names, from its file URI;
// false for a URI that names no local file.
bool SaveTargetFromUri(const std::string& uri, std::string* folder, std::string* name);
