#include "import/DocumentInfo.h"

#include <poppler/cpp/poppler-document.h>
#include <poppler/cpp/poppler-global.h>

#include <memory>
#include <vector>

#include "import/DocumentFields.h"
#include "import/PackageXml.h"
#include "import/ValueParsing.h"

namespace {

// Larger XMP packets are passed over: real ones hold a few kilobytes, and
// the parsed tree costs several times the text.
constexpr size_t kMaxXmpPacketLength = 4 * 1024 * 1024;

void Quiet(const std::string&, void*) {}

void SilencePoppler() {
  static const bool set = (poppler::set_debug_error_function(Quiet, nullptr), true);
  (void)set;
}

std::string Utf8(const poppler::ustring& text) {
  const std::vector<char> bytes = text.to_utf8();
  return std::string(bytes.begin(), bytes.end());
}

// The metadata stream's bytes: poppler hands them over one byte to a
// character unless the stream starts with a UTF-16 byte order mark, and
// then as the characters it decoded.
std::string XmpPacket(const poppler::document& document) {
  const poppler::ustring text = document.metadata();
  std::string bytes;
  bytes.reserve(text.size());
  for (const auto character : text) {
    if (character > 0xFF) return Utf8(text);
    bytes.push_back(static_cast<char>(character));
  }
  return bytes;
}

std::string PdfDate(const poppler::document& document, const char* key) {
  return IsoFromPdfDate(Utf8(document.info_key(key))).value_or("");
}

void AddText(TypedAttributes* out, const char* name, const std::string& value) {
  const std::string text = CleanText(value);
  if (!text.empty()) out->push_back(MakeTextAttribute(name, text));
}

}  // namespace

ReadOutcome ReadDocumentInfo(const std::string& path) {
  SilencePoppler();
  std::unique_ptr<poppler::document> document(poppler::document::load_from_file(path));
  if (!document) return ReadOutcome::Failure("not a PDF document poppler can read");
  ReadOutcome outcome;
  TypedAttributes* out = &outcome.attributes;
  // Locked by a user password: nothing more can be read (poppler even
  // fails on the page count then), but it is a PDF all the same.
  if (document->is_locked()) {
    out->push_back(MakeBoolAttribute("Document:Encrypted", true));
    return outcome;
  }
  // The information dictionary first; the XMP packet fills in what it lacks.
  // A packet that does not parse leaves the dictionary's values alone.
  DocumentFields fields;
  fields.title = CleanText(Utf8(document->get_title()));
  fields.author = CleanText(Utf8(document->get_author()));
  fields.subject = CleanText(Utf8(document->get_subject()));
  fields.keywords = CleanText(Utf8(document->get_keywords()));
  fields.creator = CleanText(Utf8(document->get_creator()));
  fields.producer = CleanText(Utf8(document->get_producer()));
  fields.created = PdfDate(*document, "CreationDate");
  fields.modified = PdfDate(*document, "ModDate");
  const std::string packet = XmpPacket(*document);
  if (!packet.empty() && packet.size() <= kMaxXmpPacketLength) ReadXmpPacket(packet, &fields);

  AddText(out, "Document:Title", fields.title);
  AddText(out, "Document:Author", fields.author);
  AddText(out, "Document:Subject", fields.subject);
  AddText(out, "Document:Keywords", fields.keywords);
  AddText(out, "Document:Creator", fields.creator);
  AddText(out, "Document:Producer", fields.producer);
  if (document->pages() > 0) out->push_back(MakeInt32Attribute("Document:Pages", document->pages()));
  AddText(out, "Document:Created", fields.created);
  AddText(out, "Document:Modified", fields.modified);
  if (document->is_encrypted()) out->push_back(MakeBoolAttribute("Document:Encrypted", true));
  return outcome;
}
