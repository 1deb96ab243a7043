// DocumentInfo: the information dictionary and page count of a PDF, read
// with poppler: Document:Title, Document:Author, Document:Subject (CSTR),
// Document:Pages (LONG), Document:Created (CSTR, ISO 8601). Empty entries
// are left out; an encrypted document that needs a password is an error.
// Only reads the file. Safe on several threads for different files.
#pragma once

#include <string>

#include "import/ContentReader.h"

ReadOutcome ReadDocumentInfo(const std::string& path);
