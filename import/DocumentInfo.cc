#include "import/DocumentInfo.h"

#include <poppler/cpp/poppler-document.h>
#include <poppler/cpp/poppler-global.h>

#include <memory>
#include <vector>

#include "import/ValueParsing.h"

namespace {

void Quiet(const std::string&, void*) {}

void SilencePoppler() {
  static const bool set = (poppler::set_debug_error_function(Quiet, nullptr), true);
  (void)set;
}

std::string Utf8(const poppler::ustring& text) {
  const std::vector<char> bytes = text.to_utf8();
  return std::string(bytes.begin(), bytes.end());
}

void AddText(TypedAttributes* out, const char* name, const poppler::ustring& value) {
  const std::string text = CleanText(Utf8(value));
  if (!text.empty()) out->push_back(MakeTextAttribute(name, text));
}

void AddDate(TypedAttributes* out, const char* name, const poppler::document& document,
             const char* key) {
  if (const auto date = IsoFromPdfDate(Utf8(document.info_key(key)))) {
    out->push_back(MakeTextAttribute(name, *date));
  }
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
  AddText(out, "Document:Title", document->get_title());
  AddText(out, "Document:Author", document->get_author());
  AddText(out, "Document:Subject", document->get_subject());
  AddText(out, "Document:Keywords", document->get_keywords());
  AddText(out, "Document:Creator", document->get_creator());
  AddText(out, "Document:Producer", document->get_producer());
  if (document->pages() > 0) out->push_back(MakeInt32Attribute("Document:Pages", document->pages()));
  AddDate(out, "Document:Created", *document, "CreationDate");
  AddDate(out, "Document:Modified", *document, "ModDate");
  if (document->is_encrypted()) out->push_back(MakeBoolAttribute("Document:Encrypted", true));
  return outcome;
}
