/*
 * Keeps one process-wide set of callbacks behind a single mutex. Registering stores a callback
 * under the lock; running copies it out under the lock and calls the copy after release. A
 * callback may therefore register others or call back in here without deadlocking on the
 * non-recursive mutex, and a change made during a call counts from the next one. Startup and quit
 * hooks accumulate, while each other slot holds only the last callback set.
 */
#include "platform/app/AppHooks.h"

#include <cstdio>
#include <mutex>
#include <vector>

#include "platform/app/ProgramName.h"

namespace {

struct Hooks {
  std::mutex lock;
  std::vector<std::function<status_t()>> startup;
  std::vector<std::function<void()>> quit;
  std::function<int()> fileManagerRole;
  std::function<void(const std::string&)> launchFailureNotice;
  std::function<OpenFailureNotice()> openFailureNotice;
  FileWrittenNotice fileWrittenNotice;
  std::function<FileChoice(const std::string&)> fileChooser;
};

Hooks& TheHooks() {
  // Built on first use, so code that registers during static initialization need not run after
  // this file's own. Never deleted, so it stays usable while the process exits.
  static Hooks* hooks = new Hooks;
  return *hooks;
}

}  // namespace

void AddStartupHook(std::function<status_t()> hook) {
  Hooks& h = TheHooks();
  std::lock_guard<std::mutex> guard(h.lock);
  h.startup.push_back(std::move(hook));
}

void AddQuitHook(std::function<void()> hook) {
  Hooks& h = TheHooks();
  std::lock_guard<std::mutex> guard(h.lock);
  h.quit.push_back(std::move(hook));
}

void SetFileManagerRole(std::function<int()> role) {
  Hooks& h = TheHooks();
  std::lock_guard<std::mutex> guard(h.lock);
  h.fileManagerRole = std::move(role);
}

void SetLaunchFailureNotice(std::function<void(const std::string& reason)> notice) {
  Hooks& h = TheHooks();
  std::lock_guard<std::mutex> guard(h.lock);
  h.launchFailureNotice = std::move(notice);
}

void SetFileChooser(std::function<FileChoice(const std::string& title)> chooser) {
  Hooks& h = TheHooks();
  std::lock_guard<std::mutex> guard(h.lock);
  h.fileChooser = std::move(chooser);
}

FileChoice ChooseFiles(const std::string& title) {
  Hooks& h = TheHooks();
  std::function<FileChoice(const std::string&)> chooser;
  {
    std::lock_guard<std::mutex> guard(h.lock);
    chooser = h.fileChooser;
  }
  // The default FileChoice is kUnavailable with no URIs, which callers can tell from a user's
  // kCancelled.
  return chooser ? chooser(title) : FileChoice{};
}

status_t RunStartupHooks() {
  Hooks& h = TheHooks();
  std::vector<std::function<status_t()>> hooks;
  {
    std::lock_guard<std::mutex> guard(h.lock);
    // A hook added by a running hook lands in h.startup, not in this copy: if A of {A, B} adds C,
    // this pass still runs just A and B.
    hooks = h.startup;
  }
  // Run outside the lock: a hook may register further hooks.
  for (const auto& hook : hooks) {
    status_t status = hook();
    // Hooks after the failing one are skipped; those before it are not undone.
    if (status != B_OK) return status;
  }
  return B_OK;
}

void RunQuitHooks() {
  Hooks& h = TheHooks();
  std::vector<std::function<void()>> hooks;
  {
    std::lock_guard<std::mutex> guard(h.lock);
    hooks = h.quit;
  }
  // Runs in registration order, not reversed. The list is not emptied, so a second call would run
  // the hooks again.
  for (const auto& hook : hooks) hook();
}

int RunFileManagerRole() {
  Hooks& h = TheHooks();
  std::function<int()> role;
  {
    std::lock_guard<std::mutex> guard(h.lock);
    role = h.fileManagerRole;
  }
  if (!role) {
    std::fprintf(stderr, "%s: cannot hand a selection over: this program has no file-manager role\n",
                 ProgramName());
    return 1;
  }
  return role();
}

void NoticeLaunchFailure(const std::string& reason) {
  Hooks& h = TheHooks();
  std::function<void(const std::string&)> notice;
  {
    std::lock_guard<std::mutex> guard(h.lock);
    notice = h.launchFailureNotice;
  }
  if (notice) notice(reason);
}

void SetOpenFailureNotice(std::function<OpenFailureNotice()> noticeForCaller) {
  Hooks& h = TheHooks();
  std::lock_guard<std::mutex> guard(h.lock);
  h.openFailureNotice = std::move(noticeForCaller);
}

OpenFailureNotice OpenFailureNoticeForCaller() {
  Hooks& h = TheHooks();
  std::function<OpenFailureNotice()> maker;
  {
    std::lock_guard<std::mutex> guard(h.lock);
    maker = h.openFailureNotice;
  }
  // Without a maker the result is an empty function, which throws std::bad_function_call when
  // called, so callers must test it first.
  return maker ? maker() : OpenFailureNotice();
}

void SetFileWrittenNotice(FileWrittenNotice notice) {
  Hooks& h = TheHooks();
  std::lock_guard<std::mutex> guard(h.lock);
  h.fileWrittenNotice = std::move(notice);
}

void NoticeFileWritten(const std::string& text, const std::string& path) {
  Hooks& h = TheHooks();
  FileWrittenNotice notice;
  {
    std::lock_guard<std::mutex> guard(h.lock);
    notice = h.fileWrittenNotice;
  }
  // Runs on the caller's thread, so a notice that blocks holds up the writer.
  if (notice) notice(text, path);
}
