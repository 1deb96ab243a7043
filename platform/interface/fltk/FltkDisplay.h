// FltkDisplay: the display backend that shows the kit's windows, alerts and
// file panels on the X display, through FLTK.
//
// Every FLTK call runs on one display thread (DisplayThread); the backend's
// calls, from any thread, copy their arguments into work for that thread and
// return at once. The display thread answers alerts and file panels and
// posts the user's input through the windows' messengers; it never takes a
// looper's lock and never runs model code.
//
// Open() opens the display (once); the link-time registration adds it as a
// startup hook, which prints "NAME: cannot open display" (ProgramName.h)
// on standard error and fails when there is none (when standard error is no
// terminal, a desktop notification says so too), and a quit hook that
// closes it again.
// A call made while the display is not open opens it; when that fails, an
// alert is answered with -1 and a file panel as cancelled at once, so no
// caller waits for a dialog that cannot appear. Thread-safe.
#pragma once

#include <map>
#include <memory>

#include "platform/interface/DisplayBackend.h"
#include "platform/interface/fltk/DisplayThread.h"
#include "platform/interface/fltk/FolderReader.h"

class AlertWindow;
class DesktopSaveDialog;
class DisplayAccessibility;
class Fl_Window;
class FilePanelWindow;
class WindowWidget;

class FltkDisplay : public DisplayBackend {
 public:
  FltkDisplay();
  ~FltkDisplay() override;

  status_t Open();
  // Takes every window and dialog down, answers open alerts with -1 and
  // closes the display. Later calls find no display.
  void Close();

  void ShowWindow(const WindowState& window, const BMessenger& input) override;
  void UpdateViews(display_id window, const std::vector<ViewState>& views) override;
  void SetWindowTitle(display_id window, const char* title) override;
  void HideWindow(display_id window) override;
  void RemoveWindow(display_id window) override;
  void InputHandled(display_id window, uint64 token) override;
  void ShowAlert(const AlertState& alert, AlertAnswer answer) override;
  void DismissAlert(display_id alert) override;
  void ShowFilePanel(const FilePanelState& panel, FilePanelAnswer answer) override;
  void HideFilePanel(display_id panel) override;

  // For tests: what the display's own save panel reads the file system with.
  void SetSavePanelFileSystem(FolderReader::FileSystem fileSystem);

 private:
  struct OpenAlert {
    AlertWindow* window;
    AlertAnswer answer;
  };

  // Queues work for the display thread, opening the display first when it
  // is not open yet; false when there is no display.
  bool Run(std::function<void()> work);
  // Display thread only.
  WindowWidget* FindWindow(display_id id) const;
  void DropWindow(display_id id);
  void TearDown();
  void StartDesktopServices();
  // Our own file panel (FLTK): every open panel, and a save panel where
  // the desktop's dialog is not asked.
  void ShowOwnFilePanel(const FilePanelState& state, FilePanelAnswer answer);
  // The parent window of a dialog that owner showed (0: none).
  Fl_Window* DialogParent(display_id owner) const;

  DisplayThread fThread;
  // Reads folders for our save panels; its answers come through fThread.
  FolderReader fFolderReader{
      [this](std::function<void()> work) { return fThread.Post(std::move(work)); }};
  std::mutex fOpenLock;  // serialises Open and Close
  bool fClosed = false;
  // Display thread only.
  std::map<display_id, WindowWidget*> fWindows;
  std::map<display_id, OpenAlert> fAlerts;
  std::map<display_id, FilePanelWindow*> fPanels;
  bool fServicesStarted = false;
  bool fScaleFitted = false;  // the first window has settled the scale
  std::unique_ptr<DisplayAccessibility> fAccess;  // null without an accessibility bus
  std::unique_ptr<DesktopSaveDialog> fDesktopDialogs;
};
