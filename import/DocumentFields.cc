/*
 * Turns a filled DocumentFields into a list of typed attributes. AttributesOf passes each field
 * through one of two helpers, which drop what has no usable value, so the result holds only
 * attributes worth storing.
 */
#include "import/DocumentFields.h"

#include <limits>

#include "import/ValueParsing.h"

namespace {

// Emptiness is tested after cleaning, so a value that CleanText reduces to nothing gives no
// attribute either.
void AddText(TypedAttributes* out, const char* name, const std::string& value) {
  const std::string text = CleanText(value);
  if (!text.empty()) out->push_back(MakeTextAttribute(name, text));
}

void AddCount(TypedAttributes* out, const char* name, std::optional<long long> value) {
  // The range check comes before the narrowing cast: a count of 3000000000 is left out instead of
  // turning into a different int32.
  if (value && *value > 0 && *value <= std::numeric_limits<int32>::max()) {
    out->push_back(MakeInt32Attribute(name, static_cast<int32>(*value)));
  }
}

}  // namespace

TypedAttributes AttributesOf(const DocumentFields& fields) {
  TypedAttributes out;
  AddText(&out, "Document:Title", fields.title);
  AddText(&out, "Document:Author", fields.author);
  AddText(&out, "Document:Subject", fields.subject);
  AddText(&out, "Document:Keywords", fields.keywords);
  AddText(&out, "Document:Description", fields.description);
  AddText(&out, "Document:Language", fields.language);
  AddText(&out, "Document:Publisher", fields.publisher);
  AddText(&out, "Document:Date", fields.date);
  AddText(&out, "Document:Identifier", fields.identifier);
  AddText(&out, "Document:ISBN", fields.isbn);
  AddText(&out, "Document:Creator", fields.creator);
  AddText(&out, "Document:Producer", fields.producer);
  AddText(&out, "Document:Created", fields.created);
  AddText(&out, "Document:Modified", fields.modified);
  AddCount(&out, "Document:Pages", fields.pages);
  AddCount(&out, "Document:Words", fields.words);
  return out;
}
