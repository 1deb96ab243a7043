/*
 * Takes the process from its raw command line to one call of process_refs, and turns the launch
 * record left by that call into an exit status. A static initializer registers RunTrackerRole when
 * the image loads. The role reads the arguments, stops early if they have a ready answer, builds
 * the selection, may refill it from the file chooser, reports missing names and then makes the
 * call. The chooser's field and title are shared statics, so SetChooserOption has to run before
 * the role does.
 */
#include "platform/tracker/TrackerRole.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <algorithm>
#include <dlfcn.h>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "platform/app/AppHooks.h"
#include "platform/app/LaunchStatus.h"
#include "platform/app/ProgramName.h"
#include "platform/tracker/CommandLineTexts.h"
#include "platform/tracker/TrackerSelection.h"

namespace {

using AddOnEntry = void (*)(entry_ref, BMessage*, void*);

// The arguments after the program's name. The program's main takes none, so
// they are read where the kernel keeps them.
std::vector<std::string> CommandLineArguments() {
  std::vector<std::string> arguments;
  int fd = open("/proc/self/cmdline", O_RDONLY | O_CLOEXEC);
  // A failed open gives an empty list, the same as a run without arguments.
  if (fd < 0) return arguments;
  std::string all;
  char buffer[4096];
  ssize_t n;
  while ((n = read(fd, buffer, sizeof(buffer))) > 0) all.append(buffer, static_cast<size_t>(n));
  close(fd);
  size_t start = 0;
  bool first = true;
  // A NUL ends each word, and an empty word still moves start on by one: "prog\0a\0\0" gives "a"
  // and then an empty argument.
  while (start < all.size()) {
    size_t end = all.find('\0', start);
    if (end == std::string::npos) end = all.size();
    if (!first) arguments.emplace_back(all, start, end - start);
    first = false;
    start = end + 1;
  }
  return arguments;
}

std::string WorkingFolder() {
  std::vector<char> buffer(4096);
  while (getcwd(buffer.data(), buffer.size()) == nullptr) {
    // Only a buffer that is too small is worth another try. Doubling from 4096 ends with a try at
    // 2 MiB; failure gives an empty path, and relative arguments then count as missing.
    if (errno != ERANGE || buffer.size() > (1u << 20)) return "";
    buffer.resize(buffer.size() * 2);
  }
  return buffer.data();
}

// A text for standard error: control characters are shown as \xNN, so a
// file name cannot move the cursor or start a new line.
std::string Printable(const std::string& text) {
  std::string out;
  for (unsigned char c : text) {
    if (c < 0x20 || c == 0x7f) {
      // Room for the backslash, the x, two digits and the closing NUL; c is at most 0x7f here, so
      // two digits are enough.
      char escaped[5];
      std::snprintf(escaped, sizeof(escaped), "\\x%02x", c);
      out.append(escaped);
    } else {
      out.push_back(static_cast<char>(c));
    }
  }
  return out;
}

std::string StatusText(status_t status) {
  // From -1 to -4095 a status is a negated errno value; the kits' own codes start at -0x70000000
  // and must not reach strerror.
  if (status < 0 && status > -4096) return std::strerror(-status);
  return status == B_LAUNCH_FAILED_APP_NOT_FOUND ? "the application was not found"
                                                 : "the launch failed";
}

const char* chooserField = nullptr;
const char* chooserTitle = nullptr;

// Whether the selection asks for its files through the chooser.
bool AsksForFiles(const TrackerSelection& selection) {
  // The null test must come first, because comparing a std::string with a null pointer is
  // undefined. One missing name is enough to keep the chooser shut, so that the name is reported
  // instead.
  return chooserField != nullptr && selection.refs.empty() && selection.missing.empty() &&
         std::find(selection.flags.begin(), selection.flags.end(), chooserField) !=
             selection.flags.end();
}

// Linked into a program, this kit plays its file-manager role.
const bool kRegistered = (SetFileManagerRole(RunTrackerRole), true);

}  // namespace

void SetChooserOption(const char* field, const char* title) {
  chooserField = field;
  chooserTitle = title;
}

int RunTrackerRole() {
  std::vector<std::string> arguments = CommandLineArguments();
  if (const char* answer = CommandLineAnswer(arguments)) {
    std::fputs(answer, stdout);
    return 0;
  }
  TrackerSelection selection = SelectionFromArguments(arguments, WorkingFolder());
  if (AsksForFiles(selection)) {
    FileChoice choice = ChooseFiles(chooserTitle);
    if (choice.outcome == FileChoice::kCancelled) return 0;
    if (choice.outcome == FileChoice::kChosen) {
      // The next SelectionFromArguments call starts from an empty selection, so the flags already
      // read are saved here and put back after it.
      std::vector<std::string> flags = std::move(selection.flags);
      // "--" is dropped as the end of the options only when option words are set. They are here,
      // since flags cannot be filled without them.
      std::vector<std::string> chosen{"--"};
      chosen.insert(chosen.end(), choice.uris.begin(), choice.uris.end());
      selection = SelectionFromArguments(chosen, WorkingFolder());
      selection.flags = std::move(flags);
    }
  }
  for (const std::string& missing : selection.missing) {
    std::fprintf(stderr, "%s: no such file or folder: %s\n", ProgramName(),
                 Printable(missing).c_str());
  }
  // The cast checks nothing: the function found must really take the parameters of AddOnEntry.
  auto entry = reinterpret_cast<AddOnEntry>(dlsym(RTLD_DEFAULT, "process_refs"));
  if (entry == nullptr) {
    std::fprintf(stderr, "%s: cannot hand the selection over: the program has no process_refs\n",
                 ProgramName());
    return 1;
  }
  BMessage message = SelectionMessage(selection);
  // The entry returns nothing, so its outcome is read from the launch record. The reset has to
  // come before the call, or an earlier result could be read as this one's.
  ResetLaunchRecord();
  entry(selection.dirRef, &message, nullptr);
  status_t status = LastLaunchStatus();
  if (status == B_OK) return 0;
  std::string why = status == B_NO_INIT ? "process_refs did not launch the application"
                                        : LastLaunchProblem();
  // Without a recorded problem text, the wording is made from the status alone.
  if (why.empty()) why = StatusText(status);
  std::fprintf(stderr, "%s: could not hand the selection over to the application: %s\n",
               ProgramName(), why.c_str());
  // Started by a file manager, nobody may read that line: say it on the
  // display too.
  if (isatty(STDERR_FILENO) != 1) {
    NoticeLaunchFailure("Could not hand the selection over to the application: " + why);
  }
  return 1;
}
