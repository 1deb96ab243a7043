// OfficeDocument: the metadata of an office document, read with libgsf
// from its container and with PackageXml from its parts: ODF packages
// (ODT, ODS, ODP: meta.xml), OOXML packages (DOCX, XLSX, PPTX:
// docProps/core.xml and docProps/app.xml) and OLE2 files (DOC, XLS, PPT:
// the SummaryInformation and DocumentSummaryInformation property sets,
// through libgsf's reader of them). Gives what DocumentFields lists for
// office documents: title, author, subject, keywords, description,
// language, the generating program (Document:Creator), created, modified,
// pages and words. A file that is neither container, a zip without the
// parts of either package, a metadata part that is no XML or longer than
// PackageArchive allows, or a property set libgsf cannot read, is an
// error. Only reads the file. Safe on
// several threads for different files.
#pragma once

#include <string>

#include "import/ContentReader.h"

ReadOutcome ReadOfficeDocument(const std::string& path);
