/*
 * Sorts a file into a broad kind from its MIME type and its name. KindOfFile trusts a specific
 * type first and turns to the extension, as ExtensionOf extracts it, when the type is generic, a
 * bare zip or a video type. The order of the tests decides the overlaps.
 */
#include "import/FileKind.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>

namespace {

// Entries must be lower case, as ExtensionOf lowers what is compared with them. The array size
// must equal the number of entries: a larger one adds empty views, which would match a name
// without an extension.
constexpr std::array<std::string_view, 17> kAudioExtensions = {
    "mp3", "ogg", "oga", "opus", "flac", "m4a", "m4b", "aac", "wav",
    "aif", "aiff", "wma", "ape", "mpc", "wv", "spx", "tta"};
constexpr std::array<std::string_view, 22> kImageExtensions = {
    "jpg", "jpeg", "jpe", "png", "tif", "tiff", "webp", "gif", "bmp", "heic", "avif",
    "cr2", "cr3", "crw", "nef", "arw", "orf", "rw2", "raf", "pef", "srw", "dng"};
constexpr std::array<std::string_view, 1> kDocumentExtensions = {"pdf"};
// Audio in containers TagLib does not open: MediaInfoLib reads them.
constexpr std::array<std::string_view, 2> kContainerAudioTypes = {"audio/x-matroska", "audio/webm"};
constexpr std::array<std::string_view, 15> kOfficeExtensions = {
    "odt", "ods", "odp", "odg", "ott", "ots", "otp", "docx", "xlsx", "pptx",
    "docm", "xlsm", "doc", "xls", "ppt"};
constexpr std::array<std::string_view, 1> kEbookExtensions = {"epub"};
// The OLE2 compound file as such (shared-mime-info: x-ole-storage; other
// detectors: CDFV2) and the generic Office type some give them.
constexpr std::array<std::string_view, 3> kOle2Types = {
    "application/x-ole-storage", "application/CDFV2", "application/vnd.ms-office"};
// Matched exactly, because the prefixes tested in KindOfFile end in a dot and so miss these bare
// names.
constexpr std::array<std::string_view, 4> kOfficeTypes = {
    "application/msword", "application/vnd.ms-excel", "application/vnd.ms-powerpoint",
    "application/vnd.ms-word"};
// Not "ts": as often TypeScript as an MPEG transport stream.
constexpr std::array<std::string_view, 11> kVideoExtensions = {
    "mp4", "m4v", "mov", "mkv", "webm", "avi", "mpg", "mpeg", "m2ts", "wmv", "ogv"};

template <size_t N>
bool Contains(const std::array<std::string_view, N>& list, std::string_view value) {
  return std::find(list.begin(), list.end(), value) != list.end();
}

bool StartsWith(std::string_view text, std::string_view prefix) {
  // substr stops at the end of a shorter text, which then simply compares unequal.
  return text.substr(0, prefix.size()) == prefix;
}

// Types that say only "some bytes": the name decides then.
bool IsGenericType(std::string_view mimeType) {
  return mimeType.empty() || mimeType == "application/octet-stream" ||
         mimeType == "text/plain" || mimeType == "inode/x-empty" ||
         mimeType == "application/x-empty";
}

}  // namespace

// Gives the part after the last dot, lowered and without the dot: "a.b/Song.MP3" gives "mp3",
// "x.tar.gz" gives "gz". Folders are cut off first, so a dot in a folder name does not count.
// "README", ".profile" and "name." give an empty string.
std::string ExtensionOf(std::string_view fileName) {
  const size_t slash = fileName.rfind('/');
  if (slash != std::string_view::npos) fileName.remove_prefix(slash + 1);
  const size_t dot = fileName.rfind('.');
  if (dot == std::string_view::npos || dot == 0 || dot + 1 == fileName.size()) return {};
  std::string extension(fileName.substr(dot + 1));
  // The cast to unsigned char matters for non-ASCII bytes: tolower is undefined for negative
  // values other than EOF.
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return extension;
}

FileKind KindOfFile(std::string_view mimeType, std::string_view fileName) {
  // Must precede the "audio/" test, which would otherwise claim these two types as kAudio.
  if (Contains(kContainerAudioTypes, mimeType)) return FileKind::kVideo;
  if (StartsWith(mimeType, "audio/")) return FileKind::kAudio;
  if (StartsWith(mimeType, "image/")) return FileKind::kImage;
  if (mimeType == "application/pdf") return FileKind::kDocument;
  if (mimeType == "application/epub+zip") return FileKind::kEbook;
  // These types settle the kind whatever the file is called, so an OLE2 file with an unfamiliar
  // extension is still kOffice.
  if (StartsWith(mimeType, "application/vnd.oasis.opendocument.") ||
      StartsWith(mimeType, "application/vnd.openxmlformats-officedocument.") ||
      StartsWith(mimeType, "application/vnd.ms-word.") ||
      StartsWith(mimeType, "application/vnd.ms-excel.") ||
      StartsWith(mimeType, "application/vnd.ms-powerpoint.") || Contains(kOfficeTypes, mimeType) ||
      Contains(kOle2Types, mimeType)) {
    return FileKind::kOffice;
  }
  const std::string extension = ExtensionOf(fileName);
  // A package some tool wrote without the parts that name its type.
  if (mimeType == "application/zip") {
    // Only zip-based packages are looked for by name here: "book.epub" is an e-book, while
    // "photos.zip" falls to kOther.
    if (Contains(kEbookExtensions, extension)) return FileKind::kEbook;
    if (Contains(kOfficeExtensions, extension)) return FileKind::kOffice;
    return FileKind::kOther;
  }
  // A specific type not handled above wins over the name: text/html called "page.pdf" is kOther.
  // Video types pass on, since their containers may hold audio alone.
  if (!IsGenericType(mimeType) && !StartsWith(mimeType, "video/")) return FileKind::kOther;
  // Tested before video, so video/mp4 named "song.m4a" becomes kAudio.
  if (Contains(kAudioExtensions, extension)) return FileKind::kAudio;
  if (Contains(kImageExtensions, extension)) return FileKind::kImage;
  if (Contains(kDocumentExtensions, extension)) return FileKind::kDocument;
  if (Contains(kOfficeExtensions, extension)) return FileKind::kOffice;
  if (Contains(kEbookExtensions, extension)) return FileKind::kEbook;
  // A video type is enough here even with an unknown extension; a generic type needs a listed one.
  if (StartsWith(mimeType, "video/") || Contains(kVideoExtensions, extension)) {
    return FileKind::kVideo;
  }
  return FileKind::kOther;
}
