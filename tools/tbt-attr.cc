// tbt-attr: lists, reads, writes and removes the typed attributes of a file.
//
//   tbt-attr list FILE                  name, TAB, type code, TAB, size
//   tbt-attr get FILE NAME              the value as text
//   tbt-attr set FILE NAME TYPE VALUE   creates or replaces an attribute
//   tbt-attr remove FILE NAME
//   tbt-attr import [--dry-run] [--overwrite] [-r|--recursive] PATH...
//                                       typed attributes from what files hold
//   tbt-attr export [options] PATH...   a table of many files' attributes
//   tbt-attr help                       this usage (also --help, -h)
//   tbt-attr apply [options] TABLE      writes an edited table back
//   tbt-attr COMMAND --help             that command's usage (also -h)
//
// Exit status: 0 on success and for help, 1 when the file system refuses, 2
// for a usage error (the usage then goes to standard error).
#include <cctype>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <unistd.h>
#include <unordered_set>
#include <vector>

#include "export/HiddenNames.h"
#include "app/TabulantIdentity.h"
#include "platform/storage/BNode.h"
#include "platform/storage/HostPath.h"
#include "platform/storage/StandardDescriptors.h"
#include "platform/storage/StorageDefs.h"
#include "platform/support/TypeConstants.h"
#include "tools/ExportCommand.h"
#include "tools/ImportCommand.h"
#include "tools/ApplyCommand.h"
#include "tools/AttributeValueText.h"
#include "tools/ToolText.h"

namespace {

constexpr char kPlainNamePrefix[] = "user.";

const char kUsage[] =
    "usage: tbt-attr list FILE\n"
    "       tbt-attr get FILE NAME\n"
    "       tbt-attr set FILE NAME TYPE VALUE\n"
    "       tbt-attr remove FILE NAME\n"
    "       tbt-attr import [--dry-run] [--overwrite] [-r|--recursive] PATH...\n"
    "       tbt-attr export [options] PATH...   (tbt-attr export --help)\n"
    "       tbt-attr apply [options] TABLE      (tbt-attr apply --help)\n"
    "       tbt-attr help\n"
    "Each command takes --help (or -h) for its own usage.\n";
const char kTypeUsage[] =
    "TYPE: BYTE UBYT SHRT USHT LONG ULNG LLNG ULLG APPF (integers), FLOT DBLE,\n"
    "      BOOL (true/false/1/0), CSTR MIME MIMS (text), RAWT (hex bytes)\n"
    "NAME of set: not beginning with \"user.\" (the plain xattrs' names, which\n"
    "      setfattr writes); a BOOL is true for any byte but 0.\n"
    "On a terminal, names, values and paths show control characters escaped\n"
    "(\\t, \\n, \\e, \\xNN); get writes a value's bytes as they are to a pipe.\n";

int UsageError(const std::string& problem) {
  return PrintUsageError("", problem, std::string(kUsage) + kTypeUsage);
}

int Failure(const char* file, const std::string& reason) {
  PrintProblem(file, reason);
  return kExitFailure;
}

int List(const char* file) {
  BNode node(file);
  if (node.InitCheck() != B_OK) return Failure(file, StatusReason(node.InitCheck()));
  char name[B_ATTR_NAME_LENGTH];
  status_t status;
  // A typed attribute and a plain xattr may share a name: it is one name to
  // read, so one line.
  std::unordered_set<std::string> listed;
  while ((status = node.GetNextAttrName(name)) == B_OK) {
    if (IsHiddenAttributeName(name)) continue;  // the import's own record
    if (!listed.insert(name).second) continue;
    attr_info info;
    status_t infoStatus = node.GetAttrInfo(name, &info);
    if (infoStatus == B_ENTRY_NOT_FOUND) continue;  // removed meanwhile
    if (infoStatus != B_OK) return Failure(file, std::string(name) + ": " + StatusReason(infoStatus));
    std::printf("%s\t%s\t%lld\n", TerminalText(name).c_str(), TypeCodeText(info.type).c_str(),
                static_cast<long long>(info.size));
  }
  if (status != B_ENTRY_NOT_FOUND) return Failure(file, StatusReason(status));
  return 0;
}

int Get(const char* file, const char* name) {
  BNode node(file);
  if (node.InitCheck() != B_OK) return Failure(file, StatusReason(node.InitCheck()));
  attr_info info;
  status_t status = node.GetAttrInfo(name, &info);
  if (status == B_ENTRY_NOT_FOUND) return Failure(file, std::string(name) + ": no such attribute");
  if (status != B_OK) return Failure(file, std::string(name) + ": " + StatusReason(status));
  std::string bytes(static_cast<size_t>(info.size), '\0');
  ssize_t count = node.ReadAttr(name, info.type, 0, bytes.data(), bytes.size());
  if (count < 0) {
    return Failure(file, std::string(name) + ": " + StatusReason(static_cast<status_t>(count)));
  }
  bytes.resize(static_cast<size_t>(count));
  std::optional<std::string> text = ValueText(info.type, bytes);
  if (!text) {
    return Failure(file, std::string(name) + ": a " + TypeCodeText(info.type) + " value of " +
                             std::to_string(bytes.size()) + " bytes does not fit its type");
  }
  // A value is shown on a terminal as one line of plain text; a pipe or a
  // file gets its bytes.
  const std::string shown = isatty(STDOUT_FILENO) == 1 ? TerminalText(*text) : *text;
  std::fwrite(shown.data(), 1, shown.size(), stdout);
  std::fputc('\n', stdout);
  return 0;
}

int Set(const char* file, const char* name, const char* typeText, const char* valueText) {
  std::optional<type_code> type = TypeCodeFrom(typeText);
  if (!type) return UsageError(std::string("TYPE must be four characters: ") + typeText);
  // Such a name would stand beside the plain xattr of that name and hide it.
  if (std::string_view(name).starts_with(kPlainNamePrefix)) {
    return UsageError(std::string("a typed NAME may not begin with \"") + kPlainNamePrefix +
                      "\", the plain xattrs' names (set those with setfattr): " + name);
  }
  std::string problem;
  std::optional<std::string> bytes = ValueBytes(*type, valueText, &problem);
  if (!bytes) return UsageError(problem);
  BNode node(file);
  if (node.InitCheck() != B_OK) return Failure(file, StatusReason(node.InitCheck()));
  ssize_t count = node.WriteAttr(name, *type, 0, bytes->data(), bytes->size());
  if (count < 0) {
    return Failure(file, std::string(name) + ": " + StatusReason(static_cast<status_t>(count)));
  }
  return 0;
}

int Remove(const char* file, const char* name) {
  BNode node(file);
  if (node.InitCheck() != B_OK) return Failure(file, StatusReason(node.InitCheck()));
  status_t status = node.RemoveAttr(name);
  if (status == B_ENTRY_NOT_FOUND) return Failure(file, std::string(name) + ": no such attribute");
  if (status != B_OK) return Failure(file, std::string(name) + ": " + StatusReason(status));
  return 0;
}

}  // namespace

namespace {

int RunCommand(int argc, char** argv) {
  ProgramIdentity identity = TabulantIdentity();
  identity.name = "tbt-attr";
  SetProgramIdentity(identity);
  std::vector<std::string_view> args(argv + 1, argv + argc);
  if (args.empty()) return UsageError("no command given");
  const std::string_view command = args[0];
  if (command == "help" || command == "--help" || command == "-h") {
    std::fputs(kUsage, stdout);
    std::fputs(kTypeUsage, stdout);
    return 0;
  }
  if (command == "import") return RunImportCommand({args.begin() + 1, args.end()});
  if (command == "export") return RunExportCommand(argc - 2, argv + 2);
  if (command == "apply") return RunApplyCommand(argc - 2, argv + 2);
  struct CommandShape {
    std::string_view name;
    size_t argumentCount;
    const char* usage;
  };
  static constexpr CommandShape kCommands[] = {
      {"list", 1, "usage: tbt-attr list FILE\n"},
      {"get", 2, "usage: tbt-attr get FILE NAME\n"},
      {"set", 4, "usage: tbt-attr set FILE NAME TYPE VALUE\n"},
      {"remove", 2, "usage: tbt-attr remove FILE NAME\n"}};
  const CommandShape* shape = nullptr;
  for (const CommandShape& candidate : kCommands) {
    if (candidate.name == command) shape = &candidate;
  }
  if (shape == nullptr) return UsageError("unknown command: " + std::string(command));
  // Help as the first argument; a file named so is given as ./--help.
  if (args.size() > 1 && (args[1] == "--help" || args[1] == "-h")) {
    std::fputs(shape->usage, stdout);
    if (command == "set") std::fputs(kTypeUsage, stdout);
    return 0;
  }
  if (args.size() - 1 != shape->argumentCount) {
    return UsageError(std::string(command) + " takes " + std::to_string(shape->argumentCount) +
                      (shape->argumentCount == 1 ? " argument" : " arguments"));
  }
  for (size_t i = 1; i < args.size(); i++) {
    if (args[i].empty() && !(command == "set" && i == 4)) {
      return UsageError("empty " + std::string(i == 1 ? "FILE" : i == 2 ? "NAME" : "TYPE"));
    }
  }
  if (command != "list" && std::strlen(argv[3]) > B_ATTR_NAME_LENGTH - 1) {
    return UsageError("NAME is longer than " + std::to_string(B_ATTR_NAME_LENGTH - 1) + " bytes");
  }
  if (command == "list") return List(argv[2]);
  if (command == "get") return Get(argv[2], argv[3]);
  if (command == "set") return Set(argv[2], argv[3], argv[4], argv[5]);
  return Remove(argv[2], argv[3]);
}

}  // namespace

int main(int argc, char** argv) {
  // Before the reader processes' sockets or an output file takes a closed
  // standard descriptor's number.
  OccupyStandardDescriptors();
  // Paths come from a shell, which expanded "~" where it was meant: each
  // is read and written as it is.
  UsePathsAsGiven();
  const int status = RunCommand(argc, argv);
  // A table or listing that never arrived is a failure, whatever the command.
  if (!StandardOutputWritten()) return kExitFailure;
  return status;
}
