/*
 * Sorts arguments into option flags, existing entries and missing names, and packs the result into
 * a message. SelectionFromArguments first consumes the leading option words, then takes the rest
 * one by one: decode a URI, make the path absolute, tidy it, check that it exists. The option
 * words are shared static state that SetSelectionOptions replaces whole, so they must be set
 * before arguments are read.
 */
#include "platform/tracker/TrackerSelection.h"

#include <string_view>
#include <sys/stat.h>

#include "platform/app/AppDefs.h"
#include "platform/storage/FileUri.h"
#include "platform/storage/HostPath.h"

namespace {

// Drops empty and "." components; ".." stays, for the file system to
// resolve through any link on the way.
std::string Tidied(const std::string& absolute) {
  // "/a//./b/../c/" becomes "/a/b/../c"; when no component is left the result is "/".
  std::string out;
  size_t start = 0;
  while (start <= absolute.size()) {
    size_t end = absolute.find('/', start);
    if (end == std::string::npos) end = absolute.size();
    std::string_view part(absolute.data() + start, end - start);
    if (!part.empty() && part != ".") {
      out.push_back('/');
      out.append(part);
    }
    start = end + 1;
  }
  return out.empty() ? "/" : out;
}

std::vector<SelectionOption>& ProgramOptions() {
  static std::vector<SelectionOption> options;
  return options;
}

// The field an option word sets, or null when the program takes no such word.
const char* FieldOf(const std::string& word) {
  for (const SelectionOption& option : ProgramOptions()) {
    if (word == option.word) return option.field;
  }
  return nullptr;
}

bool NamesSomething(const std::string& path) {
  struct stat st;
  return lstat(HostPathFor(path.c_str()).c_str(), &st) == 0;
}

}  // namespace

TrackerSelection SelectionFromArguments(const std::vector<std::string>& arguments,
                                        const std::string& workingFolder) {
  TrackerSelection selection;
  selection.dirRef = entry_ref(workingFolder);
  size_t first = 0;
  // With no option words set, even "--" is taken for an entry.
  if (!ProgramOptions().empty()) {
    for (; first < arguments.size(); first++) {
      if (arguments[first] == "--") {
        first++;
        break;
      }
      const char* field = FieldOf(arguments[first]);
      if (field == nullptr) break;
      selection.flags.emplace_back(field);
    }
  }
  for (size_t i = first; i < arguments.size(); i++) {
    const std::string& argument = arguments[i];
    std::string path = IsFileUri(argument) ? PathFromFileUri(argument) : argument;
    // A NUL inside the path would cut it short at c_str(), and the existence check would then look
    // at another name.
    bool usable = !path.empty() && path.find('\0') == std::string::npos &&
                  (path[0] == '/' || !workingFolder.empty());
    if (usable) {
      path = Tidied(path[0] == '/' ? path : workingFolder + "/" + path);
      usable = NamesSomething(path);
    }
    if (usable) {
      selection.refs.emplace_back(path);
    } else {
      selection.missing.push_back(argument);
    }
  }
  return selection;
}

BMessage SelectionMessage(const TrackerSelection& selection) {
  BMessage message(B_REFS_RECEIVED);
  for (const entry_ref& ref : selection.refs) message.AddRef("refs", &ref);
  for (const std::string& flag : selection.flags) {
    // FindBool only tells whether the field is there already; its value is ignored. "-r" and
    // "--recursive" sharing a field put it in flags twice, but it is added to the message once.
    bool already = false;
    if (message.FindBool(flag.c_str(), &already) != B_OK) message.AddBool(flag.c_str(), true);
  }
  return message;
}

void SetSelectionOptions(std::vector<SelectionOption> options) {
  ProgramOptions() = std::move(options);
}
