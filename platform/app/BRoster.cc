/*
 * Turns a launch request into a message for the running image or, for one fixed signature, into a
 * run of the desktop opener. The argument form packs its arguments into a message and joins the
 * message form, which begins a launch record, delivers and then records the resulting status.
 * Delivery either posts to be_app in the same process or flattens the message for
 * DeliverLaunchMessage.
 */
#include "platform/app/BRoster.h"

#include <cstring>
#include <unistd.h>
#include <string>

#include "platform/app/BApplication.h"
#include "platform/app/DesktopOpener.h"
#include "platform/app/ImageSignature.h"
#include "platform/app/LaunchClient.h"
#include "platform/app/LaunchRole.h"
#include "platform/app/LaunchStatus.h"

namespace {

constexpr const char* kWebBrowserSignature = "application/x-vnd.Be-NPOS";

const BRoster gRoster;

status_t LaunchWithMessage(const char* signature, BMessage* message, team_id* team) {
  if (signature == nullptr || signature[0] == '\0') return B_BAD_VALUE;
  std::string own = ImageSignature();
  if (own.empty() || own != signature) return B_LAUNCH_FAILED_APP_NOT_FOUND;
  if (CurrentLaunchRole() == LaunchRole::kInProcess) {
    // Tests run the application in their own process, without a socket.
    if (be_app == nullptr) return B_LAUNCH_FAILED;
    if (team != nullptr) *team = static_cast<team_id>(getpid());
    return message != nullptr ? be_app->PostMessage(message) : B_OK;
  }
  std::string bytes;
  if (message != nullptr) {
    bytes = message->Flatten();
    // The receiving LaunchConnection drops a message over this same limit, so one is turned away
    // here, before an instance is looked for or started.
    if (bytes.size() > BMessage::kMaxFlattenedSize) {
      RecordLaunchProblem("the launch message is over the size limit");
      return B_BAD_VALUE;
    }
  }
  return DeliverLaunchMessage(own, bytes, team);
}

}  // namespace

const BRoster* be_roster = &gRoster;

status_t BRoster::Launch(const char* signature, BMessage* message, team_id* team) const {
  BeginLaunchRecord();
  status_t status = LaunchWithMessage(signature, message, team);
  RecordLaunchStatus(status);
  return status;
}

status_t BRoster::Launch(const char* signature, int argc, char** args, team_id* team) const {
  if (signature == nullptr || argc < 0 || (argc > 0 && args == nullptr)) return B_BAD_VALUE;
  if (std::strcmp(signature, kWebBrowserSignature) == 0) {
    if (argc < 1 || args[0] == nullptr) return B_BAD_VALUE;
    return OpenWithDesktopOpener(args[0], team);
  }
  std::string own = ImageSignature();
  if (own.empty() || own != signature) return B_LAUNCH_FAILED_APP_NOT_FOUND;
  // The application itself: its arguments arrive in ArgvReceived, the
  // image's path first, as a program's arguments do.
  BMessage message(B_ARGV_RECEIVED);
  std::string image = ImagePath();
  message.AddString("argv", image.c_str());
  for (int i = 0; i < argc; ++i) {
    // A null among the arguments ends the call before anything has been launched.
    if (args[i] == nullptr) return B_BAD_VALUE;
    message.AddString("argv", args[i]);
  }
  // Counts the image path added above: two arguments give three argv strings and an argc of 3.
  message.AddInt32("argc", argc + 1);
  return Launch(signature, &message, team);
}
