#include "platform/tracker/TrackerSelection.h"

#include <string_view>
#include <sys/stat.h>

#include "platform/app/AppDefs.h"
#include "platform/storage/HostPath.h"

namespace {

constexpr std::string_view kFileScheme = "file:";

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// "%XX" becomes its byte; a '%' without two hex digits stays as it is.
std::string PercentDecoded(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size()) {
      int high = HexValue(text[i + 1]);
      int low = HexValue(text[i + 2]);
      if (high >= 0 && low >= 0) {
        out.push_back(static_cast<char>(high * 16 + low));
        i += 2;
        continue;
      }
    }
    out.push_back(text[i]);
  }
  return out;
}

// Whether a and b are equal but for the case of ASCII letters.
bool SameLetters(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); i++) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// Whether text is a file URI: the file scheme in any case ("file:",
// "FILE:"), then "/". "file:notes.txt" is no URI but a relative name.
bool IsFileUri(std::string_view text) {
  return text.size() > kFileScheme.size() &&
         SameLetters(text.substr(0, kFileScheme.size()), kFileScheme) &&
         text[kFileScheme.size()] == '/';
}

// The local path of a file URI: "file:///path", "file://localhost/path" or
// "file:/path"; "" for another host or no path.
std::string PathFromFileUri(std::string_view uri) {
  std::string_view rest = uri.substr(kFileScheme.size());
  if (!rest.starts_with("//")) return PercentDecoded(rest);
  rest.remove_prefix(2);
  size_t slash = rest.find('/');
  if (slash == std::string_view::npos) return "";
  std::string_view host = rest.substr(0, slash);
  if (!host.empty() && !SameLetters(host, "localhost")) return "";
  return PercentDecoded(rest.substr(slash));
}

// Drops empty and "." components; ".." stays, for the file system to
// resolve through any link on the way.
std::string Tidied(const std::string& absolute) {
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

bool NamesSomething(const std::string& path) {
  struct stat st;
  return lstat(HostPathFor(path.c_str()).c_str(), &st) == 0;
}

}  // namespace

TrackerSelection SelectionFromArguments(const std::vector<std::string>& arguments,
                                        const std::string& workingFolder) {
  TrackerSelection selection;
  selection.dirRef = entry_ref(workingFolder);
  for (const std::string& argument : arguments) {
    std::string path = IsFileUri(argument) ? PathFromFileUri(argument) : argument;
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
  return message;
}
