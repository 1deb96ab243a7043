// EbookInfo: the metadata of an EPUB book, read with libgsf from its zip
// and with PackageXml from META-INF/container.xml and the package document
// it names: Document:Title, Document:Author, Document:Language,
// Document:Publisher, Document:Date, Document:Identifier, Document:ISBN,
// Document:Keywords, Document:Description, Document:Created and
// Document:Modified (see DocumentFields). A file that is no zip, lacks
// the container or its package document, or whose parts are no XML or
// longer than PackageArchive allows, is an error. Only reads the file.
// Safe on several threads for different files.
#pragma once

#include <string>

#include "import/ContentReader.h"

ReadOutcome ReadEbookInfo(const std::string& path);
