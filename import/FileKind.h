// FileKind: which reader understands a file, from its MIME type (FileType)
// and, when that says nothing more than generic data, from its
// name's extension (a damaged song still goes to the audio reader, which then
// says what is wrong with it). Office documents and e-books are known by
// shared-mime-info's names and the older ones other detectors give; a bare zip or
// OLE2 type goes by the extension. Pure functions, thread-safe.
#pragma once

#include <string>
#include <string_view>

enum class FileKind { kAudio, kImage, kDocument, kOffice, kEbook, kVideo, kOther };

FileKind KindOfFile(std::string_view mimeType, std::string_view fileName);

// The extension of a file name, lower-cased, without the dot ("" when none).
std::string ExtensionOf(std::string_view fileName);
