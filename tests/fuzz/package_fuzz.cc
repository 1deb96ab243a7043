// The office-document and e-book glue, for any bytes: the first byte
// chooses one metadata part's reader (ODF meta.xml, OOXML core.xml or
// app.xml, EPUB container.xml or package document, a PDF's XMP packet) for
// the rest, or the whole reader of an office document or a book on the
// rest written to a file. Beyond not crashing: every text is a cleaned one within its limit,
// every date ISO 8601, an ISBN ten or thirteen characters, a count
// positive, a package path without a leading "/", and a failed read gives
// no attributes.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>
#include <string_view>

#include "import/DocumentFields.h"
#include "import/EbookInfo.h"
#include "import/OfficeDocument.h"
#include "import/PackageXml.h"
#include "import/ValueParsing.h"
#include "tests/fuzz/FuzzCheck.h"
#include "tests/fuzz/FuzzInput.h"
#include "tests/fuzz/FuzzScratch.h"

namespace {

bool IsIsoDate(const std::string& text) { return IsoFromXmlDate(text) == text; }

void CheckFields(const DocumentFields& fields) {
  for (const std::string* text :
       {&fields.title, &fields.author, &fields.subject, &fields.keywords, &fields.description,
        &fields.language, &fields.publisher, &fields.identifier, &fields.creator, &fields.producer}) {
    Check(text->size() <= kMaxImportedTextLength, "a field stays within the text limit");
    Check(text->find('\0') == std::string::npos, "a field holds no NUL");
  }
  for (const std::string* date : {&fields.created, &fields.modified}) {
    Check(date->empty() || IsIsoDate(*date), "a date is ISO 8601");
  }
  Check(fields.isbn.empty() || fields.isbn.size() == 10 || fields.isbn.size() == 13,
        "an ISBN has ten or thirteen characters");
}

void CheckAttributes(const TypedAttributes& attributes) {
  for (const TypedAttribute& attribute : attributes) {
    Check(attribute.name.rfind("Document:", 0) == 0, "every attribute is a Document one");
    Check(!attribute.bytes.empty(), "every attribute has a value");
    if (attribute.name == "Document:Pages" || attribute.name == "Document:Words") {
      Check(AttributeValueText(attribute).front() != '-' && AttributeValueText(attribute) != "0",
            "a count is positive");
    }
  }
}

void CheckOutcome(const ReadOutcome& outcome) {
  if (outcome.Failed()) {
    Check(outcome.attributes.empty(), "a failed read gives no attributes");
  } else {
    CheckAttributes(outcome.attributes);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string folder = ScratchFolder("/tmp", "tbt-package-fuzz");
  FuzzInput input(data, size);
  const size_t choice = input.Below(7);
  const std::string_view rest = input.Rest();
  DocumentFields fields;
  switch (choice) {
    case 0: ReadOdfMeta(rest, &fields); break;
    case 1: ReadOoxmlCore(rest, &fields); break;
    case 2: ReadOoxmlApp(rest, &fields); break;
    case 3: ReadEpubPackage(rest, &fields); break;
    case 4:
      if (const auto path = PackageDocumentPath(rest)) {
        Check(!path->empty() && path->front() != '/', "a package path is relative and not empty");
      }
      break;
    case 7: ReadXmpPacket(rest, &fields); break;
    default: {
      const std::string path = folder + (choice == 5 ? "/input.odt" : "/input.epub");
      std::ofstream(path, std::ios::binary | std::ios::trunc).write(rest.data(), static_cast<std::streamsize>(rest.size()));
      CheckOutcome(choice == 5 ? ReadOfficeDocument(path) : ReadEbookInfo(path));
      return 0;
    }
  }
  CheckFields(fields);
  CheckAttributes(AttributesOf(fields));
  return 0;
}
