/*
 * Turns an ImportRecord into text and back, and compares values by digest, so that the values
 * themselves need not be kept. EncodeImportRecord and DecodeImportRecord share one line format and
 * must change together; decoding is strict, and a single malformed line makes the whole record
 * count as absent. ReadImportRecord feeds the decoder from a node's attribute, while FileStateOf
 * builds a record without digests from the file itself.
 */
#include "import/ImportRecord.h"

#include <glib.h>
#include <sys/stat.h>

#include <charconv>
#include <cstdio>

#include "export/HiddenNames.h"
#include "platform/storage/BNode.h"

namespace {

constexpr size_t kDigestHexDigits = 16;

// The whole text must be one number that fits int64: "12a", an empty text and an overflowing one
// all fail.
bool ParseNumber(std::string_view text, int64* value) {
  const auto result = std::from_chars(text.data(), text.data() + text.size(), *value);
  return result.ec == std::errc() && result.ptr == text.data() + text.size();
}

// The next line of text (without its line feed); false at the end or when
// the last line has none.
bool NextLine(std::string_view& text, std::string_view* line) {
  const size_t end = text.find('\n');
  if (end == std::string_view::npos) return false;
  *line = text.substr(0, end);
  text.remove_prefix(end + 1);
  return true;
}

}  // namespace

bool ImportRecord::Wrote(const std::string& name, type_code type, std::string_view bytes) const {
  const auto found = digests.find(name);
  return found != digests.end() && found->second == ValueDigest(type, bytes);
}

std::string ValueDigest(type_code type, std::string_view bytes) {
  GChecksum* checksum = g_checksum_new(G_CHECKSUM_SHA256);
  // Shifted out high byte first, so the digest does not depend on the machine's byte order:
  // 0x4D494D53 gives 4D 49 4D 53.
  const guchar code[4] = {static_cast<guchar>(type >> 24), static_cast<guchar>(type >> 16),
                          static_cast<guchar>(type >> 8), static_cast<guchar>(type)};
  g_checksum_update(checksum, code, sizeof code);
  g_checksum_update(checksum, reinterpret_cast<const guchar*>(bytes.data()),
                    static_cast<gssize>(bytes.size()));
  // The string belongs to the checksum, so it is copied before the free.
  std::string digest(g_checksum_get_string(checksum), kDigestHexDigits);
  g_checksum_free(checksum);
  return digest;
}

std::string EncodeImportRecord(const ImportRecord& record) {
  // The widest numbers, 20 characters each, make 74 characters, so the head fits.
  char head[96];
  std::snprintf(head, sizeof head, "size %lld\nmtime %lld.%09lld\n",
                static_cast<long long>(record.size), static_cast<long long>(record.mtimeSeconds),
                static_cast<long long>(record.mtimeNanoseconds));
  std::string text = head;
  for (const auto& [name, digest] : record.digests) text += digest + " " + name + "\n";
  return text;
}

std::optional<ImportRecord> DecodeImportRecord(std::string_view text) {
  ImportRecord record;
  std::string_view line;
  if (!NextLine(text, &line) || !line.starts_with("size ") ||
      !ParseNumber(line.substr(5), &record.size)) {
    return std::nullopt;
  }
  if (!NextLine(text, &line) || !line.starts_with("mtime ")) return std::nullopt;
  const std::string_view mtime = line.substr(6);
  const size_t dot = mtime.find('.');
  if (dot == std::string_view::npos || !ParseNumber(mtime.substr(0, dot), &record.mtimeSeconds) ||
      !ParseNumber(mtime.substr(dot + 1), &record.mtimeNanoseconds)) {
    return std::nullopt;
  }
  while (NextLine(text, &line)) {
    // Split by position, so a name may contain spaces. The shortest line has 18 characters: 16
    // digits, a space and a one-letter name.
    if (line.size() < kDigestHexDigits + 2 || line[kDigestHexDigits] != ' ') return std::nullopt;
    record.digests[std::string(line.substr(kDigestHexDigits + 1))] =
        std::string(line.substr(0, kDigestHexDigits));
  }
  // Whatever is left has no line feed: the record was cut off.
  if (!text.empty()) return std::nullopt;
  return record;
}

std::optional<ImportRecord> ReadImportRecord(const BNode& node) {
  const std::string name(kImportRecordName);
  attr_info info;
  // Sizes over 64 KiB are refused before a buffer is made.
  if (node.GetAttrInfo(name.c_str(), &info) != B_OK || info.size <= 0 || info.size > 65536) {
    return std::nullopt;
  }
  std::string text(static_cast<size_t>(info.size), '\0');
  const ssize_t read = node.ReadAttr(name.c_str(), info.type, 0, text.data(), text.size());
  if (read < 0) return std::nullopt;
  text.resize(static_cast<size_t>(read));
  return DecodeImportRecord(text);
}

std::optional<ImportRecord> FileStateOf(const std::string& path) {
  // A symbolic link is described itself, not what it points to.
  struct stat info;
  if (lstat(path.c_str(), &info) != 0) return std::nullopt;
  ImportRecord record;
  record.size = info.st_size;
  record.mtimeSeconds = info.st_mtim.tv_sec;
  record.mtimeNanoseconds = info.st_mtim.tv_nsec;
  return record;
}
