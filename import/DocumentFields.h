// DocumentFields: what an office document's or e-book's metadata says,
// gathered from whichever parts hold it (ODF meta.xml, OOXML's docProps,
// an OLE2 property set, an EPUB package document), and the attributes it
// gives: Document:Title, Document:Author, Document:Subject,
// Document:Keywords, Document:Description, Document:Language,
// Document:Publisher, Document:Date, Document:Identifier, Document:ISBN,
// Document:Creator (the program that made it), Document:Producer (the one
// that wrote the PDF), Document:Created,
// Document:Modified (CSTR) and Document:Pages, Document:Words (LONG). Empty
// texts and absent counts are left out. Plain values, thread-safe.
#pragma once

#include <optional>
#include <string>

#include "import/TypedAttribute.h"

struct DocumentFields {
  std::string title, author, subject, keywords, description, language;
  std::string publisher, date, identifier, isbn;
  std::string creator;            // the generating program
  std::string producer;           // the program that wrote a PDF
  std::string created, modified;  // ISO 8601
  std::optional<long long> pages, words;
};

// The fields as attributes, in the order above; every text cleaned
// (CleanText), a count only when it is positive and fits a LONG.
TypedAttributes AttributesOf(const DocumentFields& fields);
