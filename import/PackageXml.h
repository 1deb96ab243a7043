// PackageXml: the metadata parts of office packages and e-books, read with
// libxml2 from their bytes: ODF's meta.xml, OOXML's docProps/core.xml and
// docProps/app.xml, EPUB's META-INF/container.xml and its package document
// (the OPF), and a PDF's XMP packet. Each Read* fills in the fields its
// part holds (leaving the others as they are) and returns false when the
// bytes are no well-formed XML. Elements of the packages are matched by
// their local names (any namespace prefix), XMP's by their namespaces;
// entity references are not expanded, no DTD or other file is ever
// fetched, and libxml2 prints nothing (its error handlers are muted on the
// calling thread while it parses). Any input is taken. Safe on several
// threads.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "import/DocumentFields.h"

// meta.xml: title, subject, description, keywords (several joined with
// "; "), the author (meta:initial-creator, else dc:creator), language,
// the generator, creation and modification dates, page and word counts.
bool ReadOdfMeta(std::string_view xml, DocumentFields* fields);

// docProps/core.xml: title, subject, author (dc:creator), keywords as
// written, description, language, created and modified.
bool ReadOoxmlCore(std::string_view xml, DocumentFields* fields);

// docProps/app.xml: the application, pages (else slides) and words.
bool ReadOoxmlApp(std::string_view xml, DocumentFields* fields);

// META-INF/container.xml: the path of the package document inside the
// zip (the first rootfile of the OPF media type, else the first rootfile),
// without a leading "/". nullopt when it names none or is no XML.
std::optional<std::string> PackageDocumentPath(std::string_view xml);

// The OPF's metadata: title (the first), author (every dc:creator, joined
// with "; "), language, publisher, keywords (every dc:subject),
// description, the publication date (a dc:date without an event or of
// "publication"; "creation" and "modification" events give created and
// modified), dcterms:modified, the identifier the package names as its
// unique one (else the first) and an ISBN among the identifiers.
bool ReadEpubPackage(std::string_view xml, DocumentFields* fields);

// An XMP packet (the RDF a PDF carries as its metadata): title (dc:title,
// its x-default alternative, else the first), author (every dc:creator,
// joined with "; "), subject (dc:description as the title), keywords
// (pdf:Keywords, else every dc:subject joined with "; "), the creating
// program (xmp:CreatorTool), producer (pdf:Producer), created
// (xmp:CreateDate) and modified (xmp:ModifyDate). Properties are matched by
// their namespaces, written as elements or as attributes of an
// rdf:Description. Fills only the fields that are still empty.
bool ReadXmpPacket(std::string_view xml, DocumentFields* fields);
