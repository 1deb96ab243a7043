#include "platform/app/BApplication.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>
#include <vector>

#include "platform/app/AppHooks.h"
#include "platform/app/BRoster.h"
#include "platform/app/ImageSignature.h"
#include "platform/app/InstanceStarter.h"
#include "platform/app/LaunchMarker.h"
#include "platform/app/LaunchServer.h"
#include "platform/app/ProgramName.h"
#include "platform/storage/StandardDescriptors.h"

BApplication* be_app = nullptr;

namespace {

// A launcher hands its message over within moments of the ready report;
// this only bounds the wait for one that died in between.
constexpr std::chrono::seconds kFirstLaunchWait(5);

}  // namespace

BApplication::BApplication(const char* signature)
    : BLooper("application"),
      fSignature(signature != nullptr ? signature : ""),
      fRole(CurrentLaunchRole()) {
  // Before the launch socket or the display's connection takes a closed
  // standard descriptor's number.
  OccupyStandardDescriptors();
  SetImageSignature(fSignature);
  if (fRole == LaunchRole::kTracker) {
    // Run by a user or a file manager: hand the selection on and end here.
    int status = RunFileManagerRole();
    RunQuitHooks();  // a display opened for a notice closes
    std::fflush(nullptr);
    std::exit(status);
  }
  be_app = this;
  if (RunStartupHooks() != B_OK) {
    std::fflush(nullptr);
    std::exit(1);
  }
  if (fRole == LaunchRole::kApplication) BecomeInstance();
}

BApplication::~BApplication() {
  fServer.reset();
  if (be_app == this) be_app = nullptr;
}

void BApplication::BecomeInstance() {
  // A diagnostic line on a terminal that has gone away fails as a write;
  // it never ends the instance.
  std::signal(SIGPIPE, SIG_IGN);
  int readyFd = TakeReadyDescriptor();
  fServer = std::make_unique<LaunchServer>();
  status_t status = fServer->Start(fSignature, this);
  if (status != B_OK) {
    // The launcher sees the ready pipe close without a report.
    std::fprintf(stderr, "%s: cannot take launch messages for %s\n", ProgramName(),
                 fSignature.c_str());
    std::fflush(nullptr);
    std::exit(1);
  }
  if (readyFd >= 0) {
    ReportInstanceReady(readyFd);
    fStartedByLauncher = true;
  }
}

thread_id BApplication::Run() {
  // The launcher that started the instance hands its message over right
  // after; it comes before B_READY_TO_RUN, as a launch message does.
  if (fServer && fStartedByLauncher) fServer->WaitFirstLaunch(kFirstLaunchWait);
  PostMessage(B_READY_TO_RUN);
  Loop();
  // Stop listening first, so that new launchers start a new instance.
  if (fServer) fServer->Stop();
  RunQuitHooks();
  EndOtherLoopers();
  HandOverLeftovers();
  return static_cast<thread_id>(getpid());
}

void BApplication::DispatchRefs(BMessage* message) {
  if (fRole != LaunchRole::kApplication) {
    RefsReceived(message);
    return;
  }
  // A quit asked for before this selection came up is decided first: the
  // selection waits behind it, and goes to a new instance if it is accepted.
  if (QuitRequestQueued(false)) {
    PostMessage(message);
    return;
  }
  RefsReceived(message);
  // A quit that another thread asked for meanwhile (a window that was busy
  // exporting, say) ends whatever this selection opened.
  if (QuitRequestQueued(true)) fUnserved.push_back(std::make_unique<BMessage>(*message));
}

void BApplication::HandOverLeftovers() {
  std::vector<std::unique_ptr<BMessage>> left = std::move(fUnserved);
  for (auto& message : TakeQueuedMessages()) left.push_back(std::move(message));
  if (fServer) {
    for (auto& message : fServer->TakeUnposted()) left.push_back(std::move(message));
  }
  if (fRole != LaunchRole::kApplication) return;
  for (const auto& message : left) {
    if (message->what != B_REFS_RECEIVED) continue;
    status_t status = be_roster->Launch(fSignature.c_str(), message.get());
    if (status != B_OK) {
      std::fprintf(stderr, "%s: a selection that arrived while quitting was lost\n",
                   ProgramName());
    }
  }
}

void BApplication::Quit() { EndLoop(); }

bool BApplication::QuitRequested() { return true; }

void BApplication::DispatchMessage(BMessage* message, BHandler* target) {
  if (target != this) {
    BLooper::DispatchMessage(message, target);
    return;
  }
  switch (message->what) {
    case B_REFS_RECEIVED:
      DispatchRefs(message);
      break;
    case B_ABOUT_REQUESTED:
      AboutRequested();
      break;
    case B_QUIT_REQUESTED:
      if (QuitRequested()) {
        Quit();
      } else {
        fUnserved.clear();  // their windows stay
      }
      break;
    case B_READY_TO_RUN:
      ReadyToRun();
      break;
    case B_ARGV_RECEIVED: {
      std::vector<char*> argv;
      const char* text = nullptr;
      for (int32 i = 0; message->FindString("argv", i, &text) == B_OK; ++i) {
        argv.push_back(const_cast<char*>(text));
      }
      argv.push_back(nullptr);
      ArgvReceived(static_cast<int32>(argv.size() - 1), argv.data());
      break;
    }
    default:
      MessageReceived(message);
      break;
  }
}

void BApplication::ReadyToRun() {}

void BApplication::ArgvReceived(int32 /*argc*/, char** /*argv*/) {}

void BApplication::RefsReceived(BMessage* /*message*/) {}

void BApplication::AboutRequested() {}

const char* BApplication::Signature() const { return fSignature.c_str(); }
