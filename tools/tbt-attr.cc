// tbt-attr: lists, reads, writes and removes the typed attributes of a file.
//
//   tbt-attr list FILE                  name, TAB, type code, TAB, size
//   tbt-attr get FILE NAME              the value as text
//   tbt-attr set FILE NAME TYPE VALUE   creates or replaces an attribute
//   tbt-attr remove FILE NAME
//   tbt-attr import [--dry-run] [--overwrite] [-r|--recursive] PATH...
//                                       typed attributes from what files hold
//   tbt-attr export [options] PATH...   a table of many files' attributes
//   tbt-attr apply [options] TABLE      writes an edited table back
//   tbt-attr help                       this usage (also --help, -h)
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
#include <vector>

#include "app/TabulantIdentity.h"
#include "platform/storage/BNode.h"
#include "platform/storage/HostPath.h"
#include "platform/storage/StandardDescriptors.h"
#include "platform/storage/StorageDefs.h"
#include "platform/support/TypeConstants.h"
#include "tools/ApplyCommand.h"
#include "tools/AttributeValueText.h"
#include "tools/ExportCommand.h"
#include "tools/ImportCommand.h"

namespace {

constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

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
    "      BOOL (true/false/1/0), CSTR MIME MIMS (text), RAWT (hex bytes)\n";

int UsageError(const std::string& problem) {
  std::fprintf(stderr, "tbt-attr: %s\n%s%s", problem.c_str(), kUsage, kTypeUsage);
  return kExitUsage;
}

std::string StatusText(status_t status) {
  if (status < 0 && status > B_ERROR) return std::strerror(-status);
  switch (status) {
    case B_NO_INIT:
      return "Not initialised";
    case B_BAD_TYPE:
      return "Bad type";
    case B_BAD_DATA:
      return "Bad data";
    default:
      return "Unknown error " + std::to_string(status);
  }
}

int Failure(const char* file, const std::string& reason) {
  std::fprintf(stderr, "tbt-attr: %s: %s\n", file, reason.c_str());
  return kExitFailure;
}

int List(const char* file) {
  BNode node(file);
  if (node.InitCheck() != B_OK) return Failure(file, StatusText(node.InitCheck()));
  char name[B_ATTR_NAME_LENGTH];
  status_t status;
  while ((status = node.GetNextAttrName(name)) == B_OK) {
    attr_info info;
    status_t infoStatus = node.GetAttrInfo(name, &info);
    if (infoStatus == B_ENTRY_NOT_FOUND) continue;  // removed meanwhile
    if (infoStatus != B_OK) return Failure(file, std::string(name) + ": " + StatusText(infoStatus));
    std::printf("%s\t%s\t%lld\n", name, TypeCodeText(info.type).c_str(),
                static_cast<long long>(info.size));
  }
  if (status != B_ENTRY_NOT_FOUND) return Failure(file, StatusText(status));
  return 0;
}

int Get(const char* file, const char* name) {
  BNode node(file);
  if (node.InitCheck() != B_OK) return Failure(file, StatusText(node.InitCheck()));
  attr_info info;
  status_t status = node.GetAttrInfo(name, &info);
  if (status == B_ENTRY_NOT_FOUND) return Failure(file, std::string(name) + ": no such attribute");
  if (status != B_OK) return Failure(file, std::string(name) + ": " + StatusText(status));
  std::string bytes(static_cast<size_t>(info.size), '\0');
  ssize_t count = node.ReadAttr(name, info.type, 0, bytes.data(), bytes.size());
  if (count < 0) {
    return Failure(file, std::string(name) + ": " + StatusText(static_cast<status_t>(count)));
  }
  bytes.resize(static_cast<size_t>(count));
  std::optional<std::string> text = ValueText(info.type, bytes);
  if (!text) {
    return Failure(file, std::string(name) + ": a " + TypeCodeText(info.type) + " value of " +
                             std::to_string(bytes.size()) + " bytes does not fit its type");
  }
  std::printf("%s\n", text->c_str());
  return 0;
}

int Set(const char* file, const char* name, const char* typeText, const char* valueText) {
  std::optional<type_code> type = TypeCodeFrom(typeText);
  if (!type) return UsageError(std::string("TYPE must be four characters: ") + typeText);
  std::string problem;
  std::optional<std::string> bytes = ValueBytes(*type, valueText, &problem);
  if (!bytes) return UsageError(problem);
  BNode node(file);
  if (node.InitCheck() != B_OK) return Failure(file, StatusText(node.InitCheck()));
  ssize_t count = node.WriteAttr(name, *type, 0, bytes->data(), bytes->size());
  if (count < 0) {
    return Failure(file, std::string(name) + ": " + StatusText(static_cast<status_t>(count)));
  }
  return 0;
}

int Remove(const char* file, const char* name) {
  BNode node(file);
  if (node.InitCheck() != B_OK) return Failure(file, StatusText(node.InitCheck()));
  status_t status = node.RemoveAttr(name);
  if (status == B_ENTRY_NOT_FOUND) return Failure(file, std::string(name) + ": no such attribute");
  if (status != B_OK) return Failure(file, std::string(name) + ": " + StatusText(status));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // Before the reader processes' sockets or an output file takes a closed
  // standard descriptor's number.
  OccupyStandardDescriptors();
  // Paths come from a shell, which expanded "~" where it was meant: each
  // is read and written as it is.
  UsePathsAsGiven();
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
