// FileNotice: a desktop notification about a file the program made, whose
// action shows the file in the file manager (org.freedesktop.FileManager1
// ShowItems with the file's URI).
//
// The program may end as soon as it has posted the notice, so the notice is
// sent and followed by a process of its own: PostFileNotice starts image
// again, detached (a session of its own, the root folder as its working
// folder, standard streams on /dev/null, every other descriptor closed),
// with kFileNoticeVariable in its environment, and returns at once without
// waiting for the bus. The image, seeing the variable, calls FollowFileNotice
// first thing in main: it sends the notice and waits, at most
// kFileNoticeFollowTime, until the user chooses the action (then asks the
// file manager to show the file) or the message is closed. Without a bus or
// a notification server it ends at once, having shown nothing. Linked into
// the program, this kit is its file-written notice (AppHooks.h), which
// posts the notice from the image of the running program. Thread-safe.
#pragma once

#include <chrono>
#include <string>

inline constexpr const char* kFileNoticeVariable = "TBT_FILE_NOTICE";
inline constexpr auto kFileNoticeFollowTime = std::chrono::minutes(10);

struct FileNoticeText {
  std::string application;  // the sender's name, as the server lists it
  std::string summary;
  std::string body;
  std::string actionLabel;  // the action that shows the file
};

// false when the follower could not be started; path is absolute.
bool PostFileNotice(const std::string& image, const FileNoticeText& text, const std::string& path);

// The follower's side, with the arguments PostFileNotice gave; its exit
// status.
int FollowFileNotice(int argc, char** argv);
