// DocumentInfo: the information dictionary and page count of a PDF, read
// with poppler: Document:Title, Document:Author, Document:Subject,
// Document:Keywords, Document:Creator, Document:Producer (CSTR),
// Document:Pages (LONG), Document:Created, Document:Modified (CSTR, ISO
// 8601) and, for an encrypted document, Document:Encrypted (BOOL, true).
// What the dictionary lacks comes from the document's XMP packet (one of
// up to 4 MiB) where that holds it; a packet that does not parse is passed
// over. Empty entries are left out. A document that needs a password to open
// gives Document:Encrypted alone (its dictionary and page tree cannot be
// read without it). Only reads the file. Safe on several threads for
// different files.
#pragma once

#include <string>

#include "import/ContentReader.h"

ReadOutcome ReadDocumentInfo(const std::string& path);
