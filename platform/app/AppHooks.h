// Hooks through which higher kits take part in the application's life
// without the application kit knowing them (the display and the file-manager
// kit register here).
//
// Startup hooks run in the BApplication constructor of a process that is the
// application (not the file-manager role), in the order registered, before
// the instance takes launch messages; the first that fails ends the process
// with status 1 (the hook prints its own one-line reason on standard error).
// Quit hooks run once when Run() returns, before the other loopers are told
// to quit, so that a looper blocked in a modal dialog can be released.
// Thread-safe.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/support/SupportDefs.h"

void AddStartupHook(std::function<status_t()> hook);
void AddQuitHook(std::function<void()> hook);
// The file-manager role (LaunchRole.h), set once by the kit that plays it,
// as the image loads. It returns the process's exit status.
void SetFileManagerRole(std::function<int()> role);
// How a failed launch is shown to a user who does not read standard error
// (a file manager started the program), set by the kit that can show it;
// the notice returns once the user has seen it, or at once when it cannot
// be shown.
void SetLaunchFailureNotice(std::function<void(const std::string& reason)> notice);
// How the file-manager role asks the user which files to select (the
// desktop's file chooser, several files at once), set by the kit that can
// ask; the chooser returns once the user has answered, or at once when it
// cannot be shown. The files come as file URIs.
struct FileChoice {
  enum Outcome { kChosen, kCancelled, kUnavailable };
  Outcome outcome = kUnavailable;
  std::vector<std::string> uris;
};
void SetFileChooser(std::function<FileChoice(const std::string& title)> chooser);
// Asks through the chooser; kUnavailable without one.
FileChoice ChooseFiles(const std::string& title);
// How a file that the desktop's opener could not open is shown (reason, and
// the file's path), from any thread; it may return before the user has seen
// it. The kit that can show it sets a maker, which is asked on the thread
// that opens the file, so that what it shows belongs with that thread's
// window; without a maker the failure is not shown.
using OpenFailureNotice = std::function<void(const std::string& reason, const std::string& path)>;
void SetOpenFailureNotice(std::function<OpenFailureNotice()> noticeForCaller);
OpenFailureNotice OpenFailureNoticeForCaller();
// How a file that the program has written is told on the desktop (a line
// that says so, and the file's absolute path, which the notice may offer to
// show in the file manager), set by the kit that can tell it. Any thread;
// NoticeFileWritten returns at once, and does nothing without a notice.
using FileWrittenNotice = std::function<void(const std::string& text, const std::string& path)>;
void SetFileWrittenNotice(FileWrittenNotice notice);
void NoticeFileWritten(const std::string& text, const std::string& path);

// Run by BApplication.
status_t RunStartupHooks();
void RunQuitHooks();
// Runs the file-manager role; without one, says so on standard error and
// returns 1.
int RunFileManagerRole();
// Shows reason through the notice, if one is set; by the file-manager role.
void NoticeLaunchFailure(const std::string& reason);
