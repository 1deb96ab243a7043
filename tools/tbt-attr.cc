// tbt-attr: lists, reads, writes and removes the typed attributes of a file.
//
//   tbt-attr list FILE                  name, TAB, type code, TAB, size
//   tbt-attr get FILE NAME              the value as text
//   tbt-attr set FILE NAME TYPE VALUE   creates or replaces an attribute
//   tbt-attr remove FILE NAME
//   tbt-attr import [--dry-run] [--overwrite] [--recursive] PATH...
//                                       typed attributes from what files hold
//   tbt-attr export [options] PATH...   a table of many files' attributes
//   tbt-attr help                       this usage (also --help, -h)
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

#include "export/HiddenNames.h"
#include "app/TabulantIdentity.h"
#include "platform/storage/BNode.h"
#include "platform/storage/StorageDefs.h"
#include "platform/support/TypeConstants.h"
#include "tools/ExportCommand.h"
#include "tools/ImportCommand.h"

namespace {

constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

constexpr type_code kMimeStringType = FourCharCode("MIMS");
constexpr type_code kAppFlagsType = FourCharCode("APPF");

const char kUsage[] =
    "usage: tbt-attr list FILE\n"
    "       tbt-attr get FILE NAME\n"
    "       tbt-attr set FILE NAME TYPE VALUE\n"
    "       tbt-attr remove FILE NAME\n"
    "       tbt-attr import [--dry-run] [--overwrite] [--recursive] PATH...\n"
    "       tbt-attr export [options] PATH...   (tbt-attr export --help)\n"
    "       tbt-attr help\n"
    "TYPE: BYTE UBYT SHRT USHT LONG ULNG LLNG ULLG APPF (integers), FLOT DBLE,\n"
    "      BOOL (true/false/1/0), CSTR MIME MIMS (text), RAWT (hex bytes)\n";

int UsageError(const std::string& problem) {
  std::fprintf(stderr, "tbt-attr: %s\n%s", problem.c_str(), kUsage);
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

std::string TypeCodeText(type_code type) {
  std::string text;
  for (int shift = 24; shift >= 0; shift -= 8) {
    char c = static_cast<char>((type >> shift) & 0xFF);
    if (!std::isprint(static_cast<unsigned char>(c))) {
      char hex[16];
      std::snprintf(hex, sizeof hex, "0x%08x", type);
      return hex;
    }
    text += c;
  }
  return text;
}

std::optional<type_code> TypeCodeFrom(std::string_view text) {
  if (text.size() != 4) return std::nullopt;
  type_code type = 0;
  for (char c : text) type = (type << 8) | static_cast<uint8>(c);
  return type;
}

// The width in bytes of an integer type and whether it is signed; 0 for
// every other type.
struct IntegerKind {
  size_t width;
  bool isSigned;
};

IntegerKind IntegerKindOf(type_code type) {
  switch (type) {
    case B_INT8_TYPE: return {1, true};
    case B_UINT8_TYPE: return {1, false};
    case B_INT16_TYPE: return {2, true};
    case B_UINT16_TYPE: return {2, false};
    case B_INT32_TYPE: return {4, true};
    case B_UINT32_TYPE: return {4, false};
    case kAppFlagsType: return {4, false};
    case B_INT64_TYPE: return {8, true};
    case B_UINT64_TYPE: return {8, false};
    default: return {0, false};
  }
}

std::string HexText(std::string_view bytes) {
  static const char kDigits[] = "0123456789abcdef";
  std::string text;
  for (unsigned char byte : bytes) {
    text += kDigits[byte >> 4];
    text += kDigits[byte & 0xF];
  }
  return text;
}

std::optional<std::string> BytesFromHex(std::string_view text) {
  if (text.size() % 2 != 0) return std::nullopt;
  std::string bytes;
  for (size_t i = 0; i < text.size(); i += 2) {
    unsigned value = 0;
    auto result = std::from_chars(text.data() + i, text.data() + i + 2, value, 16);
    if (result.ec != std::errc() || result.ptr != text.data() + i + 2) return std::nullopt;
    bytes += static_cast<char>(value);
  }
  return bytes;
}

template <typename T>
std::string NumberText(T value) {
  char buffer[64];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

template <typename T>
T Load(std::string_view bytes) {
  T value;
  std::memcpy(&value, bytes.data(), sizeof value);
  return value;
}

template <typename T>
std::string Store(T value) {
  std::string bytes(sizeof value, '\0');
  std::memcpy(bytes.data(), &value, sizeof value);
  return bytes;
}

std::string IntegerText(std::string_view bytes, IntegerKind kind) {
  switch (kind.width) {
    case 1: return kind.isSigned ? NumberText(Load<int8>(bytes)) : NumberText(Load<uint8>(bytes));
    case 2:
      return kind.isSigned ? NumberText(Load<int16>(bytes)) : NumberText(Load<uint16>(bytes));
    case 4:
      return kind.isSigned ? NumberText(Load<int32>(bytes)) : NumberText(Load<uint32>(bytes));
    default:
      return kind.isSigned ? NumberText(Load<int64>(bytes)) : NumberText(Load<uint64>(bytes));
  }
}

// The value as text by its type; nullopt when the bytes do not fit the type.
std::optional<std::string> ValueText(type_code type, std::string_view bytes) {
  IntegerKind kind = IntegerKindOf(type);
  if (kind.width > 0) {
    if (bytes.size() != kind.width) return std::nullopt;
    return IntegerText(bytes, kind);
  }
  switch (type) {
    case B_FLOAT_TYPE:
      if (bytes.size() != sizeof(float)) return std::nullopt;
      return NumberText(Load<float>(bytes));
    case B_DOUBLE_TYPE:
      if (bytes.size() != sizeof(double)) return std::nullopt;
      return NumberText(Load<double>(bytes));
    case B_BOOL_TYPE:
      if (bytes.size() != 1) return std::nullopt;
      return std::string(bytes[0] != 0 ? "true" : "false");
    case B_STRING_TYPE:
    case B_MIME_TYPE:
    case kMimeStringType:
    case B_XATTR_TYPE:
      return std::string(bytes.substr(0, bytes.find('\0')));
    default:
      return HexText(bytes);
  }
}

template <typename T>
std::optional<std::string> ParsedInteger(std::string_view text) {
  T value{};
  auto result = std::from_chars(text.data(), text.data() + text.size(), value, 10);
  if (text.empty() || result.ec != std::errc() || result.ptr != text.data() + text.size()) {
    return std::nullopt;
  }
  return Store(value);
}

template <typename T>
std::optional<std::string> ParsedFloat(std::string_view text) {
  T value{};
  auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || result.ec != std::errc() || result.ptr != text.data() + text.size()) {
    return std::nullopt;
  }
  return Store(value);
}

std::optional<std::string> ParsedIntegerOf(IntegerKind kind, std::string_view text) {
  switch (kind.width) {
    case 1: return kind.isSigned ? ParsedInteger<int8>(text) : ParsedInteger<uint8>(text);
    case 2: return kind.isSigned ? ParsedInteger<int16>(text) : ParsedInteger<uint16>(text);
    case 4: return kind.isSigned ? ParsedInteger<int32>(text) : ParsedInteger<uint32>(text);
    default: return kind.isSigned ? ParsedInteger<int64>(text) : ParsedInteger<uint64>(text);
  }
}

// The bytes for VALUE as TYPE; nullopt with *problem set when VALUE does not
// fit TYPE or TYPE cannot be written.
std::optional<std::string> ValueBytes(type_code type, std::string_view text, std::string* problem) {
  IntegerKind kind = IntegerKindOf(type);
  std::optional<std::string> bytes;
  if (kind.width > 0) {
    bytes = ParsedIntegerOf(kind, text);
    if (!bytes) *problem = "not a " + TypeCodeText(type) + " integer in range: " + std::string(text);
    return bytes;
  }
  switch (type) {
    case B_FLOAT_TYPE:
      bytes = ParsedFloat<float>(text);
      break;
    case B_DOUBLE_TYPE:
      bytes = ParsedFloat<double>(text);
      break;
    case B_BOOL_TYPE:
      if (text == "true" || text == "1") bytes = std::string(1, '\1');
      if (text == "false" || text == "0") bytes = std::string(1, '\0');
      break;
    case B_STRING_TYPE:
    case B_MIME_TYPE:
    case kMimeStringType:
      if (text.find('\0') == std::string_view::npos) bytes = std::string(text) + '\0';
      break;
    case B_RAW_TYPE:
      bytes = BytesFromHex(text);
      break;
    default:
      *problem = "cannot write type " + TypeCodeText(type);
      return std::nullopt;
  }
  if (!bytes) *problem = "not a " + TypeCodeText(type) + " value: " + std::string(text);
  return bytes;
}

int List(const char* file) {
  BNode node(file);
  if (node.InitCheck() != B_OK) return Failure(file, StatusText(node.InitCheck()));
  char name[B_ATTR_NAME_LENGTH];
  status_t status;
  while ((status = node.GetNextAttrName(name)) == B_OK) {
    if (IsHiddenAttributeName(name)) continue;  // the import's own record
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
  ProgramIdentity identity = TabulantIdentity();
  identity.name = "tbt-attr";
  SetProgramIdentity(identity);
  std::vector<std::string_view> args(argv + 1, argv + argc);
  if (args.empty()) return UsageError("no command given");
  const std::string_view command = args[0];
  if (command == "help" || command == "--help" || command == "-h") {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (command == "import") return RunImportCommand({args.begin() + 1, args.end()});
  if (command == "export") return RunExportCommand(argc - 2, argv + 2);
  struct CommandShape {
    std::string_view name;
    size_t argumentCount;
  };
  static constexpr CommandShape kCommands[] = {
      {"list", 1}, {"get", 2}, {"set", 4}, {"remove", 2}};
  const CommandShape* shape = nullptr;
  for (const CommandShape& candidate : kCommands) {
    if (candidate.name == command) shape = &candidate;
  }
  if (shape == nullptr) return UsageError("unknown command: " + std::string(command));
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
