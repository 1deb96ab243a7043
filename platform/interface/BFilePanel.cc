/*
 * Runs a file dialog through the display and turns its reply into a message for the target. Show()
 * hands the display a copy of the panel's state and a callback; the callback works on Shared
 * alone, never on the panel. The showing flag in Shared ties Show, Hide and the reply together.
 */
#include "platform/interface/BFilePanel.h"

#include <atomic>

#include "platform/app/AppDefs.h"
#include "platform/app/BApplication.h"
#include "platform/interface/BWindow.h"
#include "platform/interface/DisplayBackend.h"
#include "platform/interface/DisplayId.h"
#include "platform/interface/SaveFolder.h"
#include "platform/storage/HostPath.h"

// What the display's answer needs; it outlives the panel when the user
// answers after the panel is gone.
struct BFilePanel::Shared {
  BMessenger target;
  std::unique_ptr<BMessage> message;
  bool hideWhenDone = true;
  // Set by Show, cleared by Hide or by a reply; exchange tests and sets it in one step.
  std::atomic<bool> showing{false};
};

BFilePanel::BFilePanel(file_panel_mode mode, BMessenger* target, const entry_ref* directory,
                       uint32 nodeFlavors, bool allowMultipleSelection, BMessage* message,
                       BRefFilter* /*filter*/, bool /*modal*/, bool hideWhenDone)
    : fShared(std::make_shared<Shared>()) {
  fState.id = NewDisplayId();
  fState.mode = mode;
  // An entry_ref that isn't set counts as no directory.
  fOwnFolder = directory != nullptr && directory->IsSet();
  if (fOwnFolder) fState.startFolder = HostPathFor(directory->Path());
  fState.nodeFlavors = nodeFlavors;
  fState.allowMultipleSelection = allowMultipleSelection;
  fState.hideWhenDone = hideWhenDone;
  fShared->target = target != nullptr ? *target : BMessenger(be_app);
  fShared->message.reset(message != nullptr ? message : new BMessage(B_REFS_RECEIVED));
  fShared->hideWhenDone = hideWhenDone;
}

BFilePanel::~BFilePanel() { Hide(); }

void BFilePanel::Show() {
  // A second Show() while the panel is up does nothing.
  if (fShared->showing.exchange(true)) return;
  if (!fOwnFolder) fState.startFolder = SavePanelStartFolder();
  fState.owner = BWindow::CallingWindowId();
  // The callback holds its own reference, which keeps the message and target alive after the panel
  // is deleted.
  std::shared_ptr<Shared> shared = fShared;
  const bool saving = fState.mode == B_SAVE_PANEL;
  TheDisplay().ShowFilePanel(fState, [shared, saving](const FilePanelReply& reply) {
    if (reply.cancelled) {
      // Cleared before B_CANCEL is sent, so a target that answers it with Show() isn't turned
      // away.
      shared->showing = false;
      if (!saving) {
        BMessage cancel(B_CANCEL);
        cancel.AddInt32("old_what", static_cast<int32>(shared->message->what));
        shared->target.SendMessage(&cancel);
      }
      return;
    }
    if (shared->hideWhenDone) shared->showing = false;
    // A fresh copy for each reply: a panel that stays open can answer again without the refs of
    // the last answer piling up.
    BMessage answer(*shared->message);
    if (!saving) {
      for (const std::string& path : reply.entries) {
        const entry_ref ref(path.c_str());
        answer.AddRef("refs", &ref);
      }
      shared->target.SendMessage(&answer);
      return;
    }
    // Remembered before the message goes out, so a panel opened in response already starts in this
    // folder.
    RememberSaveFolder(reply.folder);
    const entry_ref directory(reply.folder.c_str());
    answer.AddRef("directory", &directory);
    answer.AddString("name", reply.name.c_str());
    answer.AddBool("name_changed", reply.nameChanged);
    shared->target.SendMessage(&answer);
  });
}

void BFilePanel::Hide() {
  if (fShared->showing.exchange(false)) TheDisplay().HideFilePanel(fState.id);
}

std::string BFilePanel::StartFolder() const {
  return fOwnFolder ? fState.startFolder : SavePanelStartFolder();
}

bool BFilePanel::IsShowing() const { return fShared->showing; }
