/*
 * Starts a detached copy of an image to send a file's notification, and holds the code that copy
 * runs. The posting side packs the texts and the path into an argument list, which the follower
 * side reads back by position, so the two must change together. The follower sends the
 * notification, and only an invoked action leads on to the D-Bus call that shows the file. A
 * static initializer also registers the posting side as the file-written hook.
 */
#include "platform/interface/fltk/notification/FileNotice.h"

#include <fcntl.h>
#include <spawn.h>
#include <systemd/sd-bus.h>
#include <unistd.h>

#include <csignal>
#include <vector>

#include "platform/app/AppHooks.h"
#include "platform/app/ChildReaper.h"
#include "platform/app/ImageSignature.h"
#include "platform/app/ProgramName.h"
#include "platform/interface/SessionBus.h"
#include "platform/interface/fltk/notification/DesktopNotification.h"
#include "platform/storage/FileUri.h"
#include "platform/support/ProgramIdentity.h"

extern char** environ;

namespace {

constexpr const char* kShowKey = "show";
// How long the server and the file manager may take to answer a call.
constexpr auto kAnswerTime = std::chrono::seconds(5);
// Sizes the array that PostFileNotice fills and is the argc that FollowFileNotice demands, so both
// sides keep the same count.
constexpr int kFollowerArguments = 6;  // image, the four texts, the path

// Succeeds only when the file manager answers ShowItems without an error. Each step runs only
// while r is non-negative, and the frees at the end are reached either way, since they accept
// pointers left null.
bool ShowInFileManager(const std::string& path) {
  if (!HaveSessionBus()) return false;
  sd_bus* bus = nullptr;
  if (sd_bus_open_user(&bus) < 0) return false;
  const std::string uri = FileUriFor(path);
  sd_bus_message* call = nullptr;
  sd_bus_message* reply = nullptr;
  sd_bus_error error = SD_BUS_ERROR_NULL;
  // ShowItems(uris, startup_id)
  int r = sd_bus_message_new_method_call(bus, &call, "org.freedesktop.FileManager1",
                                         "/org/freedesktop/FileManager1",
                                         "org.freedesktop.FileManager1", "ShowItems");
  // The signature is an array of strings, here with a count of 1, then the startup id, which is
  // left empty.
  if (r >= 0) r = sd_bus_message_append(call, "ass", 1, uri.c_str(), "");
  if (r >= 0) {
    const auto wait = std::chrono::duration_cast<std::chrono::microseconds>(kAnswerTime);
    r = sd_bus_call(bus, call, static_cast<uint64_t>(wait.count()), &error, &reply);
  }
  sd_bus_error_free(&error);
  sd_bus_message_unref(reply);
  sd_bus_message_unref(call);
  sd_bus_close_unref(bus);
  return r >= 0;
}

// The initializer runs during static initialization, so the hook is set without a call from main.
const bool kRegistered = [] {
  SetFileWrittenNotice([](const std::string& text, const std::string& path) {
    const std::string image = ImagePath();
    if (image.empty()) return;
    const std::string& title = TheProgramIdentity().title;
    PostFileNotice(image, {title.empty() ? ProgramName() : title, text, "", "Show in Folder"},
                   path);
  });
  return true;
}();

}  // namespace

bool PostFileNotice(const std::string& image, const FileNoticeText& text,
                    const std::string& path) {
  std::vector<std::string> environment;
  for (char** entry = environ; *entry != nullptr; entry++) environment.emplace_back(*entry);
  environment.push_back(std::string(kFileNoticeVariable) + "=1");
  std::vector<char*> envp;
  // Pointers are taken only once the vector is complete, because growing it would move the strings
  // they point into.
  for (std::string& entry : environment) envp.push_back(entry.data());
  envp.push_back(nullptr);
  std::string arguments[kFollowerArguments] = {image,        text.application, text.summary,
                                               text.body,    text.actionLabel, path};
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);

  // A process of its own: no signal blocked or ignored, no terminal, none of
  // the program's descriptors, no folder kept busy.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t signals;
  sigemptyset(&signals);
  posix_spawnattr_setsigmask(&attributes, &signals);
  sigfillset(&signals);
  posix_spawnattr_setsigdefault(&attributes, &signals);
  posix_spawnattr_setflags(&attributes,
                           POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  int error = 0;
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO && error == 0; fd++) {
    error = posix_spawn_file_actions_addopen(&actions, fd, "/dev/null",
                                             fd == STDIN_FILENO ? O_RDONLY : O_WRONLY, 0);
  }
  if (error == 0) error = posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
  // The child changes folder before it runs image, so a relative image would be looked up from the
  // root folder.
  if (error == 0) error = posix_spawn_file_actions_addchdir_np(&actions, "/");
  pid_t pid = -1;
  if (error == 0) error = posix_spawn(&pid, image.c_str(), &actions, &attributes, argv.data(),
                                      envp.data());
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  if (error != 0) return false;
  ReapInBackground(pid);
  return true;
}

// Exit status: 2 for a wrong argument count, 1 when the action was chosen but the file could not
// be shown, 0 otherwise.
int FollowFileNotice(int argc, char** argv) {
  if (argc != kFollowerArguments) return 2;
  DesktopNotification notice(argv[1], argv[2], argv[3]);
  notice.SetAction(kShowKey, argv[4]);
  const auto answer = std::chrono::duration_cast<std::chrono::milliseconds>(kAnswerTime);
  const auto follow = std::chrono::duration_cast<std::chrono::milliseconds>(kFileNoticeFollowTime);
  if (notice.SendAndFollow(answer, follow) != DesktopNotification::Outcome::kInvoked) return 0;
  return ShowInFileManager(argv[5]) ? 0 : 1;
}
