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

}  // namespace

ReadOutcome ReadDocumentInfo(const std::string& path) {
  SilencePoppler();
  std::unique_ptr<poppler::document> document(poppler::document::load_from_file(path));
  if (!document) return ReadOutcome::Failure("not a PDF document poppler can read");
  if (document->is_locked()) return ReadOutcome::Failure("the PDF document needs a password");
  ReadOutcome outcome;
  TypedAttributes* out = &outcome.attributes;
  AddText(out, "Document:Title", document->get_title());
  AddText(out, "Document:Author", document->get_author());
  AddText(out, "Document:Subject", document->get_subject());
  if (document->pages() > 0) out->push_back(MakeInt32Attribute("Document:Pages", document->pages()));
  if (const auto created = IsoFromPdfDate(Utf8(document->info_key("CreationDate")))) {
    out->push_back(MakeTextAttribute("Document:Created", *created));
  }
  return outcome;
}
