#include "platform/storage/FileUri.h"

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

}  // namespace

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
  if (!IsFileUri(uri)) return "";
  std::string_view rest = uri.substr(kFileScheme.size());
  if (!rest.starts_with("//")) return PercentDecoded(rest);
  rest.remove_prefix(2);
  size_t slash = rest.find('/');
  if (slash == std::string_view::npos) return "";
  std::string_view host = rest.substr(0, slash);
  if (!host.empty() && !SameLetters(host, "localhost")) return "";
  return PercentDecoded(rest.substr(slash));
}

std::string FileUriFor(std::string_view absolutePath) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string uri = "file://";
  for (const char c : absolutePath) {
    const auto byte = static_cast<unsigned char>(c);
    const bool plain = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
                       (byte >= '0' && byte <= '9') || std::string_view("-._~/").find(c) !=
                                                          std::string_view::npos;
    if (plain) {
      uri.push_back(c);
    } else {
      uri.push_back('%');
      uri.push_back(kHex[byte >> 4]);
      uri.push_back(kHex[byte & 15]);
    }
  }
  return uri;
}
