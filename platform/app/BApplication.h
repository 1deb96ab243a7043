// BApplication: the application object and its message loop.
//
// One per process; its constructor sets be_app. Run() serves the loop on
// the calling thread and returns once a B_QUIT_REQUESTED is accepted (or
// Quit() is called). B_REFS_RECEIVED goes to RefsReceived, B_ABOUT_REQUESTED
// to AboutRequested, B_QUIT_REQUESTED to QuitRequested. When Run returns,
// every other looper of the process (the windows) has been told to quit and
// its thread has ended, without being asked through QuitRequested.
//
// How the process came to be decides what the constructor does (LaunchRole.h):
// started by the roster, it becomes the single instance for its signature
// (ignoring SIGPIPE: a write to a reader that has gone fails with EPIPE) and
// queues the launch messages it is handed; started by a user or a file
// manager, it runs the file-manager role that a kit linked into the program
// registered (AppHooks.h; it hands the arguments on as a refs message through
// the image's "process_refs" entry) and ends the process. The launch
// message of the launcher that started the instance is queued before
// B_READY_TO_RUN, as on the original platform (Run waits a few seconds at
// most for it).
//
// The single instance serves every selection it takes, or hands it on: a
// B_REFS_RECEIVED still queued when the loop ends, one that a quit asked
// for before it had to wait behind, and one during whose RefsReceived
// another thread asked to quit (a window that was busy exporting) go to a
// new instance through the roster once the accepted quit has ended this one.
//
// Quit() from the application's thread ends the loop after the current
// message; from another thread it asks the loop to end once the messages
// posted before have been handled, and returns without waiting. Neither deletes the object: main does, after Run returns. The
// base QuitRequested returns true; the base hooks do nothing.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/app/AppDefs.h"
#include "platform/app/BLooper.h"
#include "platform/app/LaunchRole.h"

class LaunchServer;

class BApplication : public BLooper {
 public:
  explicit BApplication(const char* signature);
  ~BApplication() override;

  thread_id Run() override;
  void Quit() override;
  bool QuitRequested() override;
  void DispatchMessage(BMessage* message, BHandler* target) override;

  virtual void ReadyToRun();
  virtual void ArgvReceived(int32 argc, char** argv);
  virtual void RefsReceived(BMessage* message);
  virtual void AboutRequested();

  const char* Signature() const;

 private:
  void BecomeInstance();
  void DispatchRefs(BMessage* message);
  // Selections the ended loop did not serve go to a new instance: those it
  // never handled, and those whose windows the quit ended.
  void HandOverLeftovers();

  std::string fSignature;
  LaunchRole fRole;
  std::unique_ptr<LaunchServer> fServer;
  std::vector<std::unique_ptr<BMessage>> fUnserved;
  bool fStartedByLauncher = false;  // it reported ready to a waiting launcher
};

extern BApplication* be_app;
