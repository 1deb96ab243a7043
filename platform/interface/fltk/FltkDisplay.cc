#include "platform/interface/fltk/FltkDisplay.h"

#include <FL/Fl.H>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <memory>
#include <utility>

#include "platform/app/AppHooks.h"
#include "platform/app/ProgramName.h"
#include "platform/support/ProgramIdentity.h"
#include "platform/interface/fltk/AlertWindow.h"
#include "platform/interface/fltk/DialogHints.h"
#include "platform/interface/fltk/FltkBusLoop.h"
#include "platform/interface/fltk/Look.h"
#include "platform/interface/fltk/ModalInput.h"
#include "platform/interface/fltk/OpenPanelWindow.h"
#include "platform/interface/fltk/SaveDialogRequestFor.h"
#include "platform/interface/fltk/SavePanelWindow.h"
#include "platform/interface/fltk/WindowNames.h"
#include "platform/interface/fltk/WindowWidget.h"
#include "platform/interface/fltk/accessibility/DisplayAccessibility.h"
#include "platform/interface/fltk/notification/DesktopNotification.h"
#include "platform/interface/portal/DesktopFileChooser.h"
#include "platform/interface/portal/DesktopSaveDialog.h"

namespace {

// How long a failing start waits for the desktop to take its notice.
constexpr auto kNoticeTimeout = std::chrono::seconds(5);

}  // namespace

FltkDisplay::FltkDisplay() = default;

FltkDisplay::~FltkDisplay() { Close(); }

status_t FltkDisplay::Open() {
  std::lock_guard<std::mutex> hold(fOpenLock);
  if (fClosed) return B_ERROR;
  if (fThread.IsRunning()) return B_OK;
  status_t status = fThread.Start([] {
    look::Install();
    modal_input::Install();
  });
  if (status != B_OK) fClosed = true;  // no second try at a display that is not there
  return status;
}

void FltkDisplay::Close() {
  std::lock_guard<std::mutex> hold(fOpenLock);
  fClosed = true;
  fThread.Stop([this] { TearDown(); });
}

void FltkDisplay::TearDown() {
  fAccess.reset();
  fDesktopDialogs.reset();
  for (auto& [id, alert] : fAlerts) {
    alert.window->Withdraw();
    delete alert.window;
    if (alert.answer) alert.answer(-1);
  }
  fAlerts.clear();
  for (auto& [id, panel] : fPanels) {
    panel->Withdraw();
    delete panel;
  }
  fPanels.clear();
  for (auto& [id, window] : fWindows) {
    window->hide();
    delete window;
  }
  fWindows.clear();
}

bool FltkDisplay::Run(std::function<void()> work) {
  // The display thread itself never opens the display (Close may be waiting
  // for it with the open lock held).
  if (!fThread.IsRunning() && !fThread.IsDisplayThread() && Open() != B_OK) return false;
  return fThread.Post([this, work = std::move(work)] {
    StartDesktopServices();
    work();
  });
}

// What the desktop offers besides the X display, set up with the first
// work: the accessibility objects and the desktop's save dialog.
void FltkDisplay::StartDesktopServices() {
  if (fServicesStarted) return;
  fServicesStarted = true;
  fAccess = DisplayAccessibility::Start(ProgramName());
  fDesktopDialogs = std::make_unique<DesktopSaveDialog>(&FltkBusLoop::Make);
}

WindowWidget* FltkDisplay::FindWindow(display_id id) const {
  auto found = fWindows.find(id);
  return found == fWindows.end() ? nullptr : found->second;
}

void FltkDisplay::DropWindow(display_id id) {
  WindowWidget* window = FindWindow(id);
  if (window == nullptr) return;
  fWindows.erase(id);
  if (fAccess) fAccess->WindowRemoved(id);
  window->hide();
  Fl::delete_widget(window);
}

void FltkDisplay::ShowWindow(const WindowState& state, const BMessenger& input) {
  Run([this, state, input] {
    DropWindow(state.id);
    // The scale is settled by the first window: lowered until it fits the
    // screen, then kept for every window and dialog after it.
    if (!fScaleFitted) {
      fScaleFitted = true;
      look::FitScaleTo(state.frame.left, state.frame.top, state.frame.Width(),
                       state.frame.Height());
    }
    auto* window = new WindowWidget(state, input);
    fWindows[state.id] = window;
    // A window the program named is a small dialog of its own (a progress
    // window), found by its role.
    if (state.role.empty()) {
      window->show();
    } else {
      dialog_hints::Show(window, nullptr, false, state.role);
    }
    if (fAccess) fAccess->WindowShown(state, input, window);
  });
}

void FltkDisplay::UpdateViews(display_id id, const std::vector<ViewState>& views) {
  Run([this, id, views] {
    if (WindowWidget* window = FindWindow(id)) window->ApplyViews(views);
    if (fAccess) fAccess->ViewsChanged(id, views);
  });
}

void FltkDisplay::SetWindowTitle(display_id id, const char* title) {
  std::string text = title != nullptr ? title : "";
  Run([this, id, text] {
    if (WindowWidget* window = FindWindow(id)) window->SetTitle(text.c_str());
    if (fAccess) fAccess->WindowTitled(id, text.c_str());
  });
}

void FltkDisplay::HideWindow(display_id id) {
  Run([this, id] {
    if (WindowWidget* window = FindWindow(id)) window->hide();
    if (fAccess) fAccess->WindowHidden(id);
  });
}

void FltkDisplay::RemoveWindow(display_id id) {
  Run([this, id] { DropWindow(id); });
}

void FltkDisplay::InputHandled(display_id, uint64) {}

void FltkDisplay::ShowAlert(const AlertState& state, AlertAnswer answer) {
  // The answer is shared by the work and by the failure path, and called once.
  auto shared = std::make_shared<AlertAnswer>(std::move(answer));
  bool queued = Run([this, state, shared] {
    display_id id = state.id;
    WindowWidget* owner = FindWindow(state.owner);
    // The title bar reads the program's title; the name the program gave
    // the alert is its role, by which scripts and screen readers find it.
    AlertState shown = state;
    shown.role = state.title;
    shown.title = window_names::AlertTitle(state.title);
    auto* window = new AlertWindow(
        shown,
        [this, id](int32 index) {
          auto found = fAlerts.find(id);
          if (found == fAlerts.end()) return;
          AlertAnswer reply = std::move(found->second.answer);
          Fl::delete_widget(found->second.window);
          fAlerts.erase(found);
          if (reply) reply(index);
        },
        owner);
    fAlerts[id] = OpenAlert{window, std::move(*shared)};
    dialog_hints::Show(window, owner, true, shown.role);
  });
  if (!queued && *shared) (*shared)(-1);
}

void FltkDisplay::DismissAlert(display_id id) {
  Run([this, id] {
    auto found = fAlerts.find(id);
    if (found == fAlerts.end()) return;
    AlertAnswer reply = std::move(found->second.answer);
    found->second.window->Withdraw();
    Fl::delete_widget(found->second.window);
    fAlerts.erase(found);
    if (reply) reply(-1);
  });
}

void FltkDisplay::ShowFilePanel(const FilePanelState& state, FilePanelAnswer answer) {
  if (state.mode != B_SAVE_PANEL) {
    ShowOwnFilePanel(state, std::move(answer));
    return;
  }
  // The desktop's own dialog where a portal answers; ours where none does.
  auto shared = std::make_shared<FilePanelAnswer>(std::move(answer));
  bool queued = Run([this, state, shared] {
    if (fDesktopDialogs && fDesktopDialogs->IsOpen(state.id)) return;  // the desktop's is up
    bool asked = fDesktopDialogs &&
                 fDesktopDialogs->Ask(
                     state.id, SaveDialogRequestFor(state, DialogParent(state.owner)),
                     [shared](const char* folder, const char* name, bool nameChanged) {
                       if (!*shared) return;
                       (*shared)(folder == nullptr ? FilePanelReply{}
                                                   : FilePanelReply::Saved(folder, name,
                                                                           nameChanged));
                     },
                     [this, state, shared] { ShowOwnFilePanel(state, *shared); });
    if (!asked) ShowOwnFilePanel(state, *shared);
  });
  if (!queued && *shared) (*shared)(FilePanelReply{});
}

// The window that showed the dialog. A dialog that no window showed (the
// application's own) goes with the window that holds the keyboard, else
// with the one shown last.
Fl_Window* FltkDisplay::DialogParent(display_id owner) const {
  if (owner != 0) return FindWindow(owner);
  Fl_Window* top = Fl::focus() != nullptr ? Fl::focus()->top_window() : nullptr;
  for (const auto& [id, window] : fWindows) {
    if (window == top) return window;
  }
  return fWindows.empty() ? nullptr : fWindows.rbegin()->second;
}

void FltkDisplay::ShowOwnFilePanel(const FilePanelState& state, FilePanelAnswer answer) {
  auto shared = std::make_shared<FilePanelAnswer>(std::move(answer));
  bool queued = Run([this, state, shared] {
    display_id id = state.id;
    if (fPanels.count(id) != 0) {
      fPanels[id]->show();  // already open: bring it to the front
      return;
    }
    auto closed = [this, id] {
      auto found = fPanels.find(id);
      if (found == fPanels.end()) return;
      Fl::delete_widget(found->second);
      fPanels.erase(found);
    };
    FilePanelWindow* panel = nullptr;
    if (state.mode == B_SAVE_PANEL) {
      panel = new SavePanelWindow(
          state, fFolderReader,
          // Our panel asks about the name as it saves it, ending and all.
          [shared](const char* folder, const char* name) {
            if (*shared) (*shared)(folder == nullptr ? FilePanelReply{}
                                                     : FilePanelReply::Saved(folder, name));
          },
          closed);
    } else {
      panel = new OpenPanelWindow(
          state, fFolderReader,
          [shared](const FilePanelReply& reply) {
            if (*shared) (*shared)(reply);
          },
          closed);
    }
    fPanels[id] = panel;
    dialog_hints::Show(panel, FindWindow(state.owner), false);
  });
  if (!queued && *shared) (*shared)(FilePanelReply{});
}

void FltkDisplay::HideFilePanel(display_id id) {
  Run([this, id] {
    if (fDesktopDialogs) fDesktopDialogs->Close(id);
    auto found = fPanels.find(id);
    if (found == fPanels.end()) return;
    found->second->Withdraw();
    Fl::delete_widget(found->second);
    fPanels.erase(found);
  });
}

void FltkDisplay::SetSavePanelFileSystem(FolderReader::FileSystem fileSystem) {
  fFolderReader.SetFileSystem(std::move(fileSystem));
}

std::unique_ptr<DisplayBackend> MakeDisplayBackend() { return std::make_unique<FltkDisplay>(); }

namespace {

// Started where nobody reads standard error (a file manager, a session
// without XWayland), the program says on the desktop why it did not open.
void NotifyNoDisplay() {
  const std::string& title = TheProgramIdentity().title;
  const std::string program = title.empty() ? ProgramName() : title;
  DesktopNotification(program, program + " needs an X11 display",
                      program + " needs an X11 display (XWayland) and could not open one. "
                      "In a Wayland session, turn on XWayland or start " + program +
                      " where DISPLAY names an X server.")
      .Send(kNoticeTimeout);
}

// Linked into the program, this file makes the display part of its start
// and of its end, and the desktop's chooser the way to ask for files.
const bool kRegistered = [] {
  SetFileChooser(ChooseFilesOnDesktop);
  AddStartupHook([] {
    auto* display = dynamic_cast<FltkDisplay*>(&TheDisplay());
    if (display == nullptr || display->Open() != B_OK) {
      std::fprintf(stderr, "%s: cannot open display\n", ProgramName());
      if (isatty(STDERR_FILENO) != 1) NotifyNoDisplay();
      return static_cast<status_t>(B_ERROR);
    }
    return static_cast<status_t>(B_OK);
  });
  AddQuitHook([] {
    if (auto* display = dynamic_cast<FltkDisplay*>(&TheDisplay())) display->Close();
  });
  return true;
}();

}  // namespace
